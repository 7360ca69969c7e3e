object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_SERT'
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
          DisplayName = 'COD_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PARTIA'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SROK'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_SERT'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_BLANK'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORGAN'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE1'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE2'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PROIZVOD'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'REZERV'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_SERT'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SCL_SERT_COD_ARTIC'
          Fields = 'COD_ARTIC,DATE2'
          Options = []
        end
        item
          DisplayName = 'SCL_SERT_N_SERT'
          Fields = 'N_SERT'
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
