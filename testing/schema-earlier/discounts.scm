object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_SKID'
      Columns = <
        item
          DisplayName = 'POSTAV'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP2'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP3'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP4'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP5'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP6'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ARTIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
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
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUMMA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SKIDKA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SALER'
          PhisicalType = 'varchar'
          DataLength = 11
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UCH_GROUP'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCH_POST'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCH_ALL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RUB_VAL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_SKID'
      PrimaryKeyFields = 
        'SALER,POSTAV,NGROUP,NGROUP2,NGROUP3,NGROUP4,NGROUP5,NGROUP6,SUMM' +
        'A'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_SKART'
      Columns = <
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
          AllowNull = False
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
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUMMA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SKIDKA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCH_GROUP'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCH_POST'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCH_ALL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RUB_VAL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SALER'
          PhisicalType = 'varchar'
          DataLength = 11
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_SKART'
      PrimaryKeyFields = 'SALER,COD_ARTIC,PARTIA,SUMMA'
      SKeys = <>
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
