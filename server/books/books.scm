object TDataBaseInfo
  Tables = <
    item
      DisplayName = '_KONTRCT'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_KONTR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORGANIZ_KT'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK__KONTRCT'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = '_RECLAMA'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK__RECLAMA'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'EDIN_IZM'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FULLNAME'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE'
          PhisicalType = 'varchar'
          DataLength = 3
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_EDIN_IZM'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'EDIN_RZM'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_EDIN_RZM'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'VID_DEAT'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_VID_DEAT'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'TIP_ORG'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INT1'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PLANIR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_TIP_ORG'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'VID_OPER'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CHAR10'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INT1'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_VID_OPER'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'VID_TOVR'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_VID_TOVR'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'VID_TOVR_PROP'
      Columns = <
        item
          DisplayName = 'VIN'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'T_NAME'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ID_TEH'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_0'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_CHAS'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_ENG'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TECH_PAS'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'GUAR_BEG'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'GUAR_END'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'LL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COD_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BRAND'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PTS'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PTS_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_H'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COMM'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_VID_TOVR_PROP'
      PrimaryKeyFields = 'VIN'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_VID_TOVR_PROP_VID_TOVR'
          MasterTable = 'VID_TOVR'
          MasterFields = 'SIGNIFIC'
          DetailFields = 'VIN'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'DOP_INF'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORGANIZ_KT'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_DOP_INF'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <
        item
          DisplayName = 'DOP_INF_ORGANIZ_KT'
          Fields = 'ORGANIZ_KT,SIGNIFIC'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'GOROD'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INT1'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_GOROD'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'MRL_COUNTERS'
      Columns = <
        item
          DisplayName = 'CNT_NAME'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CNT_VALUE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_MRL_COUNTERS'
      PrimaryKeyFields = 'CNT_NAME'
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
