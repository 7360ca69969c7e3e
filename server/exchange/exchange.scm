object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'EXCH_COMPANY'
      Columns = <
        item
          DisplayName = 'ID_COMPANY'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'COMPANY_ID'
          PhisicalType = 'varchar'
          DataLength = 38
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_EXCH_COMPANY'
      PrimaryKeyFields = 'ID_COMPANY'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'EXCH_ORIGIN'
      Columns = <
        item
          DisplayName = 'KIND'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SENDER'
          PhisicalType = 'varchar'
          DataLength = 38
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORIGIN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'LOCAL_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CORR_MOMENT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RECEIVED'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_EXCH_ORIGIN'
      PrimaryKeyFields = 'KIND,SENDER,ORIGIN_ID'
      SKeys = <
        item
          DisplayName = 'EXCH_ORIGIN_LOCAL'
          Fields = 'KIND,LOCAL_ID'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'EXCH_POS_TAKEN'
      Columns = <
        item
          DisplayName = 'REGISTER'
          PhisicalType = 'varchar'
          DataLength = 254
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SESSION_NO'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RECEIPT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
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
          DisplayName = 'TAKEN'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_EXCH_POS_TAKEN'
      PrimaryKeyFields = 'REGISTER,SESSION_NO,RECEIPT,CODE'
      SKeys = <>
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
