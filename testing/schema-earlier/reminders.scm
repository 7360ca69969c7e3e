object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_RMND'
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
          DisplayName = 'ARTIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'F_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RM_TEXT'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCL_IDS'
          PhisicalType = 'varchar'
          DataLength = 8000
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_RMND'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SCL_RMND_ARTIC'
          Fields = 'ARTIC'
          Options = []
        end
        item
          DisplayName = 'SCL_RMND_L_DATE'
          Fields = 'L_DATE'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_RM_COMM'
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
          DisplayName = 'ID_RMND'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_WHO'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COMM_TEXT'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_ORG'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_RM_COMM'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SCL_RM_COMM_ID_RMND'
          Fields = 'ID_RMND'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
