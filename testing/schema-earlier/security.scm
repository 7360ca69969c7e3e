object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SECURITY'
      Columns = <
        item
          DisplayName = 'COD_ID'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PARENT_ID'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 120
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'LEAF'
          PhisicalType = 'tinyint'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SECURITY'
      PrimaryKeyFields = 'COD_ID'
      SKeys = <
        item
          DisplayName = 'SECURITY_PARENT_ID'
          Fields = 'PARENT_ID'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'SEC_GROUP'
      Columns = <
        item
          DisplayName = 'GROUP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'COD_GROUP'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_GRP'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IS_ADMIN'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SEC_GROUP'
      PrimaryKeyFields = 'GROUP_ID'
      SKeys = <
        item
          DisplayName = 'SEC_GROUP_COD_GROUP'
          Fields = 'COD_GROUP'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'SEC_ITEMS'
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
          DisplayName = 'ptrCOD'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ptrGROUP'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SEC_ITEMS'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SEC_ITEMS_COD_GROUP'
          Fields = 'ptrCOD,ptrGROUP'
          Options = []
        end
        item
          DisplayName = 'SEC_ITEMS_GROUP'
          Fields = 'ptrGROUP'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SEC_ITEMS_SECURITY'
          MasterTable = 'SECURITY'
          MasterFields = 'COD_ID'
          DetailFields = 'ptrCOD'
        end
        item
          DisplayName = 'FK_SEC_ITEMS_SEC_GROUP'
          MasterTable = 'SEC_GROUP'
          MasterFields = 'GROUP_ID'
          DetailFields = 'ptrGROUP'
        end>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'SEC_SCLAD'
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
          DisplayName = 'ptrUSER_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ptrID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIORITY'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SEC_SCLAD'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SEC_SCLAD_USER'
          Fields = 'ptrUSER_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SEC_SCLAD_SCLAD_R'
          MasterTable = 'SCLAD_R'
          MasterFields = 'ID_SCLAD'
          DetailFields = 'ptrID_SCLAD'
        end>
      Hide = False
      MaxColNum = 0
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
