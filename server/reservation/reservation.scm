object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_NR'
      Columns = <
        item
          DisplayName = 'UserID'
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
        end
        item
          DisplayName = 'RN_Artic'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RN_Amount'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RN_Partia'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RN_Srok'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      SKeys = <
        item
          DisplayName = 'SCL_NR_USERID'
          Fields = 'UserID'
          Options = []
        end
        item
          DisplayName = 'SCL_NR_ARTIC'
          Fields = 'ID_SCLAD,RN_Artic'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_NS'
      Columns = <
        item
          DisplayName = 'UserID'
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
        end
        item
          DisplayName = 'SC_Artic'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SC_Amount'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      SKeys = <
        item
          DisplayName = 'SCL_NS_USERID'
          Fields = 'UserID'
          Options = []
        end
        item
          DisplayName = 'SCL_NS_ARTIC'
          Fields = 'ID_SCLAD,SC_Artic'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_NRUSER'
      Columns = <
        item
          DisplayName = 'UserID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'COMP_NAME'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_NRUSER'
      PrimaryKeyFields = 'UserID'
      SKeys = <
        item
          DisplayName = 'SCL_NRUSER_COMP_NAME'
          Fields = 'COMP_NAME'
          Options = [io_Unique]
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
