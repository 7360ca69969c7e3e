object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'BH_CONFIG'
      Columns = <
        item
          DisplayName = 'CF_ID'
          PhisicalType = 'varchar'
          DataLength = 38
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_UST'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_BH_CONFIG'
      PrimaryKeyFields = 'CF_ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'BH_OBJECTUCHET'
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'OU_TYPEOU'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OU_REFOU'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_BH_OBJECTUCHET'
      PrimaryKeyFields = 'ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'BH_ZOBJECTUCHET'
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'ZOU_TYPEOU'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_BH_ZOBJECTUCHET'
      PrimaryKeyFields = 'ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'ID_UNIC'
          Fields = 'NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      iid = '{5B1D0A10-0000-4000-8000-000000000001}'
      DispName = 'Departments'
      Hide = False
      MaxColNum = 0
    end
    item
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'ID_UNIC'
          Fields = 'NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      iid = '{5B1D0A10-0000-4000-8000-000000000002}'
      DispName = 'Projects'
      Hide = False
      MaxColNum = 0
    end
    item
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'ID_UNIC'
          Fields = 'NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      iid = '{5B1D0A10-0000-4000-8000-000000000003}'
      DispName = 'Contracts'
      Hide = False
      MaxColNum = 0
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
