object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_DRAW'
      Columns = <
        item
          DisplayName = 'T_NAME'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'T_USER'
          PhisicalType = 'varchar'
          DataLength = 128
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NN'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DESCR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'D_FIELD'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_COND'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'F_NAME'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'F_SIZE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'F_COL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'F_STYLE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BACKG_COL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S_COL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SBACKG_COL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ACT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_DRAW'
      PrimaryKeyFields = 'T_NAME,T_USER,DESCR'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      LoginRows = 'T_USER'
    end
    item
      DisplayName = 'scl_ConfigCalc'
      Columns = <
        item
          DisplayName = 'cc_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'cc_ReestrType'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'cc_DisplayLabel'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'cc_TypeField'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'cc_SizeField'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'cc_DisplaySize'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '10'
          State = suUnmodified
        end
        item
          DisplayName = 'cc_Formula'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'cc_user'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scl_ConfigCalc'
      PrimaryKeyFields = 'cc_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
