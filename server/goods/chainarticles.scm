object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_EXT_ARTIC'
      Columns = <
        item
          DisplayName = 'ID_EXT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ART'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_NAME'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_PRICE'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_FAS'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_CODE'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD1'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD2'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD3'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD4'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD5'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD6'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXT_ADD7'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DT_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DT_EDIT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_CREATE'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_EDIT'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_EXT_ARTIC'
      PrimaryKeyFields = 'ID_EXT'
      SKeys = <
        item
          DisplayName = 'UK_SHOPART'
          Fields = 'N_USER,EXT_ART'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_EXTART2ARTIC'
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
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ID_EXT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_EXTART2ARTIC'
      PrimaryKeyFields = 'COD_ARTIC,ID_SCLAD,ID_EXT'
      SKeys = <
        item
          DisplayName = 'SCL_EXTART2ARTIC_ID_EXT'
          Fields = 'ID_EXT'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_EXT_ARTC2EA'
          MasterTable = 'SCL_EXT_ARTIC'
          MasterFields = 'ID_EXT'
          DetailFields = 'ID_EXT'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
