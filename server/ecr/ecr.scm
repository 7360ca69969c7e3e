object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_KLIST'
      Columns = <
        item
          DisplayName = 'KTRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_MACHINE_NAME'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_DESCRIPTION'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_SECDEF'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_TYPE'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DEVICE_GUID'
          PhisicalType = 'varchar'
          DataLength = 38
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DEVICE_DATA_STREAM'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_KLIST'
      PrimaryKeyFields = 'KTRN_ID'
      SKeys = <
        item
          DisplayName = 'SCL_KLIST_MACHINE'
          Fields = 'KTRN_MACHINE_NAME'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_KPROD'
      Columns = <
        item
          DisplayName = 'ID_ECRD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_DESCR'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_KPROD'
      PrimaryKeyFields = 'ID_ECRD'
      SKeys = <
        item
          DisplayName = 'SCL_KPROD_KTRN'
          Fields = 'KTRN_ID,PR_NUM'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCL_KPROD_SCL_KLIST'
          MasterTable = 'SCL_KLIST'
          MasterFields = 'KTRN_ID'
          DetailFields = 'KTRN_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_ECRD'
      Columns = <
        item
          DisplayName = 'ID_ECRD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'ECR_CODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ECR_DESCRIPTION'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ECR_PRODUCTS'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ECRD'
      PrimaryKeyFields = 'ID_ECRD'
      SKeys = <
        item
          DisplayName = 'SCL_ECRD_KTRN'
          Fields = 'KTRN_ID,ECR_CODE'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCL_ECRD_SCL_KLIST'
          MasterTable = 'SCL_KLIST'
          MasterFields = 'KTRN_ID'
          DetailFields = 'KTRN_ID'
        end
        item
          DisplayName = 'FK_SCL_ECRD_SCL_KPROD'
          MasterTable = 'SCL_KPROD'
          MasterFields = 'ID_ECRD'
          DetailFields = 'ECR_PRODUCTS'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_ESCL'
      Columns = <
        item
          DisplayName = 'KTRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ID_ECRD'
          PhisicalType = 'int'
          DataLength = 4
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
        end>
      PrimaryKeyName = 'PK_SCL_ESCL'
      PrimaryKeyFields = 'ID_ECRD,ID_SCLAD'
      SKeys = <
        item
          DisplayName = 'SCL_ESCL_KTRN'
          Fields = 'KTRN_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCL_ESCL_SCL_KPROD'
          MasterTable = 'SCL_KPROD'
          MasterFields = 'ID_ECRD'
          DetailFields = 'ID_ECRD'
        end
        item
          DisplayName = 'FK_SCL_ESCL_SCLAD_R'
          MasterTable = 'SCLAD_R'
          MasterFields = 'ID_SCLAD'
          DetailFields = 'ID_SCLAD'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_ECR'
      Columns = <
        item
          DisplayName = 'ID_CODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ID_ECRD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ECR_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FREEMONEY'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CLAIM'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STORED_AT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'LAST_SALE_AT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ECR'
      PrimaryKeyFields = 'ID_CODE'
      SKeys = <
        item
          DisplayName = 'SCL_ECR_REGISTER'
          Fields = 'KTRN_ID,ID_ECRD'
          Options = []
        end
        item
          DisplayName = 'SCL_ECR_CLAIM'
          Fields = 'CLAIM'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_ECR_SALE'
      Columns = <
        item
          DisplayName = 'RECNO'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'ID_CODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_CODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BARCODE'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SALE_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AMOUNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_PRICE'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_RET_NUMBER'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_RET_SUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_DEC_SUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_INC_SUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SALED_COUNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RETURNED_COUNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KTRN_CHECK'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'LINE_SUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ECR_SALE'
      PrimaryKeyFields = 'RECNO'
      SKeys = <
        item
          DisplayName = 'SCL_ECR_SALE_BATCH'
          Fields = 'ID_CODE'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
