object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_NAKL'
      Columns = <
        item
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_PLAT_POR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOPN_SCHET'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_P_POR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPE_DOC'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BRIEFORG'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORGANIZNKL'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MY_ORGANIZ'
          PhisicalType = 'varchar'
          DataLength = 50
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
          DisplayName = 'SUM_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_VALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'STND_UCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'NOT_NAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OSNOVANIE'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CONTRLDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FAMILY'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BUHSCHETPL'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUTROUBL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG_POR'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRCNT_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALG2_POR'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRCN2_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'IS_NALPROD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NDS_TORGN'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_CP1_PLAT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_CP2_PLAT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CHERZ_KOGO'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUMSCHETPL'
          PhisicalType = 'varchar'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CONTR_POR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VID_DOC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIMECH_PO'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIMECH_NC'
          PhisicalType = 'varchar'
          DataLength = 75
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_SCH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CHAST_OPLT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRAT_PR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OTMETKA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ROZN'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'N_ZD_NAKL'
          PhisicalType = 'varchar'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TOWN_OTPR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STATION_OTPR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_TVR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OTGRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OPLTDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCH_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OTDELDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCLADDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ROW_VERSION'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_YEAR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_SCOPE'
          PhisicalType = 'varchar'
          DataLength = 80
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'WHO_CORR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'WHO_OTMET'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CORRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CREATEDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ZRP'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_NAKL'
      PrimaryKeyFields = 'UNICUM_NUM'
      SKeys = <
        item
          DisplayName = 'SCL_NAKL_DATE'
          Fields = 'DATE_P_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_SCH_DATE'
          Fields = 'SCH_DATE'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_BRIEFORG'
          Fields = 'BRIEFORG,OPLATA_SCH,CONTRLDATE'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_ORGANIZNKL'
          Fields = 'ORGANIZNKL,OPLATA_SCH,CONTRLDATE'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_NUMBER'
          Fields = 'TYPE_DOC,DATE_P_POR,N_PLAT_POR,DOPN_SCHET'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_KIND_SCLAD'
          Fields = 'TYPE_DOC,ID_SCLAD,DATE_P_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_KIND_SCLAD_NUMBER'
          Fields = 'TYPE_DOC,ID_SCLAD,N_PLAT_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_ISSUED_NUMBER'
          Fields = 'TYPE_DOC,NUM_SCOPE,NUM_YEAR,N_PLAT_POR'
          Options = [io_Unique]
        end
        item
          DisplayName = 'SCL_NAKL_CONTRLDATE'
          Fields = 'CONTRLDATE'
          Options = []
        end
        item
          DisplayName = 'SCL_NAKL_SCLAD'
          Fields = 'ID_SCLAD'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_MOVE'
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
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_PREDMT'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_PREDM'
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
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPDOCM_PR'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_PREDM'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORG_PREDM'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_VALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'STND_UCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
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
          DisplayName = 'KOLTREB_PR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALUT_CENA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NACENKA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGMONEY'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGVALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCHET'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ROZN'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_RUB'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_VAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CONTRACT_N'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OS_OTM'
          PhisicalType = 'varchar'
          DataLength = 32
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BALL1'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'BALL2'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'BALL3'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'BALL4'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUMVAL_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NUMDOCM_PR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUMDCM_DOP'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NOT_NAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALUTROUBL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_SCH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRAT_PR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OTMETKA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VID_DOC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BALL5'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_MOVE'
      PrimaryKeyFields = 'RECNO'
      SKeys = <
        item
          DisplayName = 'SCL_MOVE_UNICUM_NUM'
          Fields = 'UNICUM_NUM'
          Options = []
        end
        item
          DisplayName = 'SCL_MOVE_ARTIC'
          Fields = 'NAME_PREDM,ID_SCLAD'
          Options = []
        end
        item
          DisplayName = 'SCL_MOVE_ORG'
          Fields = 'ORG_PREDM,DATE_PREDM'
          Options = []
        end
        item
          DisplayName = 'SCL_MOVE_KIND_SCLAD'
          Fields = 'TYPDOCM_PR,ID_SCLAD,DATE_PREDM'
          Options = []
        end
        item
          DisplayName = 'SCL_MOVE_KIND_DATE'
          Fields = 'TYPDOCM_PR,DATE_PREDM'
          Options = []
        end
        item
          DisplayName = 'SCL_MOVE_DATE'
          Fields = 'DATE_PREDM'
          Options = []
        end
        item
          DisplayName = 'SCL_MOVE_SCLAD_ARTIC_DATE'
          Fields = 'ID_SCLAD,NAME_PREDM,DATE_PREDM'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCL_MOVE_SCL_NAKL'
          MasterTable = 'SCL_NAKL'
          MasterFields = 'UNICUM_NUM'
          DetailFields = 'UNICUM_NUM'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_ARCM'
      Columns = <
        item
          DisplayName = 'RECNO'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_PREDMT'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_PREDM'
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
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPDOCM_PR'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_PREDM'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORG_PREDM'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_VALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'STND_UCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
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
          DisplayName = 'KOLTREB_PR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALUT_CENA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NACENKA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGMONEY'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGVALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCHET'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ROZN'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_RUB'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_VAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CONTRACT_N'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OS_OTM'
          PhisicalType = 'varchar'
          DataLength = 32
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BALL1'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'BALL2'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'BALL3'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'BALL4'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUMVAL_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NUMDOCM_PR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUMDCM_DOP'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NOT_NAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALUTROUBL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_SCH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRAT_PR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OTMETKA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VID_DOC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BALL5'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ARCM'
      PrimaryKeyFields = 'RECNO'
      SKeys = <
        item
          DisplayName = 'SCL_ARCM_UNICUM_NUM'
          Fields = 'UNICUM_NUM'
          Options = []
        end
        item
          DisplayName = 'SCL_ARCM_ARTIC'
          Fields = 'NAME_PREDM,ID_SCLAD'
          Options = []
        end
        item
          DisplayName = 'SCL_ARCM_ORG'
          Fields = 'ORG_PREDM,DATE_PREDM'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_ARCN'
      Columns = <
        item
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_PLAT_POR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_P_POR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPE_DOC'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORGANIZNKL'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STND_UCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BUHSCHETPL'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOPN_SCHET'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BRIEFORG'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MY_ORGANIZ'
          PhisicalType = 'varchar'
          DataLength = 50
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
          DisplayName = 'SUM_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_VALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NOT_NAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OSNOVANIE'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CONTRLDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FAMILY'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUTROUBL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG_POR'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRCNT_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALG2_POR'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRCN2_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'IS_NALPROD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NDS_TORGN'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_CP1_PLAT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_CP2_PLAT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CHERZ_KOGO'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUMSCHETPL'
          PhisicalType = 'varchar'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CONTR_POR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VID_DOC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIMECH_PO'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIMECH_NC'
          PhisicalType = 'varchar'
          DataLength = 75
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_SCH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CHAST_OPLT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRAT_PR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OTMETKA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ROZN'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'N_ZD_NAKL'
          PhisicalType = 'varchar'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TOWN_OTPR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STATION_OTPR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_TVR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OTGRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OPLTDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCH_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OTDELDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCLADDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'WHO_CORR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CORRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CREATEDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'WHO_OTMET'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ZRP'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ARCN'
      PrimaryKeyFields = 'UNICUM_NUM'
      SKeys = <
        item
          DisplayName = 'SCL_ARCN_DATE'
          Fields = 'DATE_P_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_ARCN_KIND_SCLAD'
          Fields = 'TYPE_DOC,ID_SCLAD,DATE_P_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_ARCN_BRIEFORG'
          Fields = 'BRIEFORG'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_ADDN'
      Columns = <
        item
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PLATEL_POR'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'POLCH_POR'
          PhisicalType = 'varchar'
          DataLength = 110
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
          DisplayName = 'L_BANK_POR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_COD_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_TOWN_POR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_DEB2_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_BANK_POR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_COD_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_TOWN_POR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_CR2_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_ADRESS_P'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_ADRESS_P'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_DEB_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_CR1_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_TEL1_PLA'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_TEL2_PLA'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_FAX_PLAT'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_TEL1_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_TEL2_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_FAX_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_INN_POR'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_INN_POR'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_KPP'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_KPP'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_OKONH'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_OKONH'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_OKPO_POR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_OKPO_POR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'G_OTPR_POR'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'G_POL_POR'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DIRCT_POR'
          PhisicalType = 'varchar'
          DataLength = 75
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FINDIR_POR'
          PhisicalType = 'varchar'
          DataLength = 75
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_PR_DOC'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'D_PR_DOC'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'POLSC_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NLG_REG'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_CP1_PLAT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_CP2_PLAT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ADDN'
      PrimaryKeyFields = 'UNICUM_NUM'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_SCL_ADDN_SCL_NAKL'
          MasterTable = 'SCL_NAKL'
          MasterFields = 'UNICUM_NUM'
          DetailFields = 'UNICUM_NUM'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_PLAT'
      Columns = <
        item
          DisplayName = 'UNICUM_PLT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_PLAT_POR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPE_POR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NOT_NAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_P_POR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUMVAL_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUTROUBL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'L_NAME_POR'
          PhisicalType = 'varchar'
          DataLength = 70
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORG_PREDM'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MY_ORG'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OSNOVANIE'
          PhisicalType = 'varchar'
          DataLength = 136
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STND_UCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_MOVE'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NOTOVAROST'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NACLAD_POR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OTMETKA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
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
          DisplayName = 'CREATEDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = 'getdate()'
          State = suUnmodified
        end
        item
          DisplayName = 'CORRDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BUHSCHETPL'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODCEL_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_SF_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRILOG_POR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOCUMN_POR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CONTR_POR'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VID_DOC'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IST_INF'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG1_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG2_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGPRCNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALG2PRCNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGVALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NOTOVARVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'IS_NALPROD'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NDS_TORGN'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FAMILY'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SAVED_WITH'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_PLAT'
      PrimaryKeyFields = 'UNICUM_PLT'
      SKeys = <
        item
          DisplayName = 'SCL_PLAT_DATE'
          Fields = 'DATE_P_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_PLAT_NUMBER'
          Fields = 'N_PLAT_POR,DATE_P_POR'
          Options = []
        end
        item
          DisplayName = 'SCL_PLAT_ORG'
          Fields = 'ORG_PREDM'
          Options = []
        end
        item
          DisplayName = 'SCL_PLAT_SAVED_WITH'
          Fields = 'SAVED_WITH'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_PMOV'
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
          DisplayName = 'UNICUM_PLT'
          PhisicalType = 'int'
          DataLength = 4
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
          DisplayName = 'NAME_PREDM'
          PhisicalType = 'varchar'
          DataLength = 20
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
          DisplayName = 'ORG_PREDM'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_VALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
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
          DisplayName = 'STND_UCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'TYPDOCM_PR'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_PREDM'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VOZVRAT_PR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RECNO_MOVE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_PREDMT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCHET'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGMONEY'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGVALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALUT_CENA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NACENKA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PROD'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_RUB'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_VAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_PMOV'
      PrimaryKeyFields = 'RECNO'
      SKeys = <
        item
          DisplayName = 'SCL_PMOV_UNICUM_PLT'
          Fields = 'UNICUM_PLT'
          Options = []
        end
        item
          DisplayName = 'SCL_PMOV_UNICUM_NUM'
          Fields = 'UNICUM_NUM'
          Options = []
        end
        item
          DisplayName = 'SCL_PMOV_DOC_ARTIC_SCLAD'
          Fields = 'UNICUM_NUM,NAME_PREDM,ID_SCLAD'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCL_PMOV_SCL_PLAT'
          MasterTable = 'SCL_PLAT'
          MasterFields = 'UNICUM_PLT'
          DetailFields = 'UNICUM_PLT'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_ADDP'
      Columns = <
        item
          DisplayName = 'UNICUM_PLT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_PLAT_POR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_P_POR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SOKR_ORG'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PSTEL_POR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PLATEL_POR'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_POST_POR'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_BANK_POR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_COD_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_DEB_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_DEB2_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'POLCH_POR'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_POST_POR'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_BANK_POR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_COD_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_CR1_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_CR2_POR'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KPP_Plat'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KPP_Polc'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_TOWN_POR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_TOWN_POR'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DTPOL_POR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DTBNK_POR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'L_UCHAST_POR'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_UCHAST_POR'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PENYDN_POR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PENYPR_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VIDOPER_POR'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAZNPL_POR'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SROKPL_POR'
          PhisicalType = 'varchar'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OCHERPL_POR'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_GRBANK_POR'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KBK_Por'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OKATO_Por'
          PhisicalType = 'varchar'
          DataLength = 11
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'POP_Por'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PNP_Por'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PND_Por'
          PhisicalType = 'varchar'
          DataLength = 15
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PDD_Por'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PTP_Por'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STAT_Por'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRCNT_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOG1_POR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRCNT1_POR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_POR'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ADDP'
      PrimaryKeyFields = 'UNICUM_PLT'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_SCL_ADDP_SCL_PLAT'
          MasterTable = 'SCL_PLAT'
          MasterFields = 'UNICUM_PLT'
          DetailFields = 'UNICUM_PLT'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'TMP_MOVE'
      Columns = <
        item
          DisplayName = 'UNICUM_NUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_PREDMT'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_PREDM'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLTREB_PR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_PREDM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TYPDOCM_PR'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUT_CENA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALUT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_VALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NACENKA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_SCH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGMONEY'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NALOGVALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCHET'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_UCVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUMVAL_OPL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_ROZN'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OTMETKA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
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
          DisplayName = 'TEST_FACT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TEST_SVOB'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TEST_FLAGS'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_RUB'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL_PR_VAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'STAGED_AT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_TMP_MOVE'
      PrimaryKeyFields = 'UNICUM_NUM,NUM_PREDMT'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'NSF_ORG'
      Columns = <
        item
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_3'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_NSF_ORG'
      PrimaryKeyFields = 'ID_SCLAD,NAME_USER'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_NAKL_CORR'
      Columns = <
        item
          DisplayName = 'OLD_UNICUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NEW_UNICUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_NAKL_CORR'
      PrimaryKeyFields = 'OLD_UNICUM'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_LINK'
      Columns = <
        item
          DisplayName = 'LK_SRC_CREATEDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'LK_DST_CREATEDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_LINK'
      PrimaryKeyFields = 'LK_SRC_CREATEDATE,LK_DST_CREATEDATE'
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
