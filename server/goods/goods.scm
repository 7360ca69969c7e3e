object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_ARTC'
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
          DisplayName = 'NAME_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EDIN_IZMER'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TVR'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TV2'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TV3'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TV4'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TV5'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TV6'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NACH_KOLCH'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KON_KOLCH'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'REZ_KOLCH'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_ARTIC'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_BZNAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PRIZN_VALT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_VALT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CENA_V_BZN'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VALT'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_CENA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_VALT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PRICE_LIST'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NDS_ARTIC'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NDS_TORGN'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VES_EDINIC'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'EDN_V_UPAK'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'MIN_PARTIA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DLINA_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SHIRIN_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VYSOTA_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RAZM_IZMER'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCHET_ART'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOP1_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOP2_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_SUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_SMVL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KOL_SUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_0_C'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'UCHET_0_VL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL1_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAL2_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'FIX_NACEN'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'COEF_BZNAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DOP3_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OKDP_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MIN_TVRZAP'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'MAX_TVRZAP'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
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
          DisplayName = 'BALL5'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DEPARTAM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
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
          DisplayName = 'TIP_TOVR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CHECK_SAVE'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ARTC'
      PrimaryKeyFields = 'COD_ARTIC,ID_SCLAD'
      SKeys = <
        item
          DisplayName = 'SCL_ARTC_NAME_ARTIC'
          Fields = 'NAME_ARTIC'
          Options = []
        end
        item
          DisplayName = 'SCL_ARTC_GROUP'
          Fields = 'NGROUP_TVR,NGROUP_TV2'
          Options = []
        end
        item
          DisplayName = 'SCL_ARTC_GROUPS'
          Fields = 
            'NGROUP_TVR,NGROUP_TV2,NGROUP_TV3,NGROUP_TV4,NGROUP_TV5,NGROUP_TV' +
            '6,ID_SCLAD'
          Options = []
          DistinctFields = 6
        end
        item
          DisplayName = 'SCL_ARTC_ID_SCLAD'
          Fields = 'ID_SCLAD'
          Options = []
        end
        item
          DisplayName = 'SCL_ARTC_DOP2_ARTIC'
          Fields = 'DOP2_ARTIC'
          Options = []
        end
        item
          DisplayName = 'SCL_ARTC_NDS_TORGN'
          Fields = 'NDS_TORGN,COD_ARTIC'
          Options = []
        end
        item
          DisplayName = 'SCL_ARTC_COD_NAME'
          Fields = 'COD_ARTIC,NAME_ARTIC'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCL_ARTC_SCLAD_R'
          MasterTable = 'SCLAD_R'
          MasterFields = 'ID_SCLAD'
          DetailFields = 'ID_SCLAD'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
      ProcedureColumns = 
        'NACH_KOLCH,KON_KOLCH,REZ_KOLCH,UCHET_CENA,UCHET_VALT,UCHET_SUM,U' +
        'CHET_SMVL,KOL_SUM,UCHET_0_C,UCHET_0_VL'
      RuleColumns = 'CENA_ARTIC,CENA_BZNAL,CENA_VALT,CENA_V_BZN,CHECK_SAVE'
    end
    item
      DisplayName = 'SCL_PRIC'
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
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_PRICE'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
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
          DisplayName = 'CONTRACT'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COEF_PRICE'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RUB_PRICE'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALT_PRICE'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_PRICE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RUB_PRICE2'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_PRIC'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SCL_PRIC_ARTIC'
          Fields = 'COD_ARTIC,ID_SCLAD'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
      RuleColumns = 'COEF_PRICE,RUB_PRICE,VALT_PRICE,RUB_PRICE2'
    end
    item
      DisplayName = 'SCL_SROK'
      Columns = <
        item
          DisplayName = 'ARTICUL'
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
          DisplayName = 'OSTATOK'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OSTATOK_NEWPERIOD'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'S50P'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S75P'
          PhisicalType = 'varchar'
          DataLength = 75
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S100P'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PPRIM'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N1'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N2'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N3'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N4'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N5'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N6'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N7'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N8'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N9'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N10'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      SKeys = <
        item
          DisplayName = 'SCL_SROK_ARTICUL'
          Fields = 'ARTICUL,ID_SCLAD'
          Options = []
        end
        item
          DisplayName = 'SCL_SROK_LOT'
          Fields = 'ID_SCLAD,ARTICUL,PARTIA,SROK'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
      ProcedureColumns = 'OSTATOK,OSTATOK_NEWPERIOD'
      RuleColumns = 'N1,N2,N3,N4,N7,N8,N9,N10'
    end
    item
      DisplayName = 'SCL_CMPL'
      Columns = <
        item
          DisplayName = 'NAMECOMPL'
          PhisicalType = 'varchar'
          DataLength = 70
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ARTICTOVAR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLCHTOVAR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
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
      PrimaryKeyName = 'PK_SCL_CMPL_1'
      PrimaryKeyFields = 'NAMECOMPL,ARTICTOVAR,ID_SCLAD'
      SKeys = <
        item
          DisplayName = 'SCL_CMPL_ARTICTOVAR'
          Fields = 'ARTICTOVAR,ID_SCLAD'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'msc_groupTvr'
      Columns = <
        item
          DisplayName = 'gr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'gr_parent_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'gr_descr'
          PhisicalType = 'char'
          DataLength = 255
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'gr_code'
          PhisicalType = 'char'
          DataLength = 255
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'gr_active'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_msc_groupTvr'
      PrimaryKeyFields = 'gr_id'
      SKeys = <
        item
          DisplayName = 'msc_groupTvr_parent'
          Fields = 'gr_parent_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_msc_groupTvr_parent'
          MasterTable = 'msc_groupTvr'
          MasterFields = 'gr_id'
          DetailFields = 'gr_parent_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'ALL_ARTC'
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
          DisplayName = 'COUNTRY'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S25'
          PhisicalType = 'varchar'
          DataLength = 25
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S50'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S100'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S200'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S250'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'S255'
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
        end>
      PrimaryKeyName = 'PK_ALL_ARTC'
      PrimaryKeyFields = 'COD_ARTIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_CODE'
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
          DisplayName = 'ARTIC'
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
          DisplayName = 'BAR_KIND'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          DefValue = '0'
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
          DisplayName = 'CODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLC'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_CODE'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'SCL_CODE_ARTIC'
          Fields = 'ARTIC'
          Options = []
        end
        item
          DisplayName = 'SCL_CODE_BARCODE'
          Fields = 'BARCODE'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'TIP_TOVR'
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
          DisplayName = 'TIP_TOVAR'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CHECK_SAVE'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SHOW_OSTATOK'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_TIP_TOVR'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
      RuleColumns = 'CHECK_SAVE'
    end
    item
      DisplayName = 'CS_VALUES'
      Columns = <
        item
          DisplayName = 'CS_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'CS_TIP_TOVR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CS_N_FIELD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CS_VALUE'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CS_VALUES'
      PrimaryKeyFields = 'CS_ID'
      SKeys = <
        item
          DisplayName = 'CS_VALUES_TYPE_LIST'
          Fields = 'CS_TIP_TOVR,CS_N_FIELD'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'PRIZ_PRC'
      Columns = <
        item
          DisplayName = 'SIGNIFIC'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_PRIZ_PRC'
      PrimaryKeyFields = 'SIGNIFIC'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_AMEM'
      Columns = <
        item
          DisplayName = 'ARTICUL'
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
          DisplayName = 'STR1'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STR2'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STR3'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STR4'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STR5'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STR6'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'STR7'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_AMEM'
      PrimaryKeyFields = 'ARTICUL,ID_SCLAD'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'BAR_KINDS'
      Columns = <
        item
          DisplayName = 'B_KIND'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DESCR'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_BAR_KINDS'
      PrimaryKeyFields = 'B_KIND'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'ART_ATTRLIST'
      Columns = <
        item
          DisplayName = 'IDATTR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'NMATTR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'gr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUMATTR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_ART_ATTRLIST'
      PrimaryKeyFields = 'IDATTR'
      SKeys = <
        item
          DisplayName = 'ART_ATTRLIST_gr_id'
          Fields = 'gr_id'
          Options = []
        end
        item
          DisplayName = 'NAME_UK'
          Fields = 'gr_id,NMATTR'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'ART_ATTRVALUES'
      Columns = <
        item
          DisplayName = 'IDATTR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUE'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_ART_ATTRVALUES'
      PrimaryKeyFields = 'IDATTR,VALUE'
      SKeys = <
        item
          DisplayName = 'GR_A_VAL_UK'
          Fields = 'IDATTR,VALUE'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_ART_ATTRVALUES_ART_ATTRLIST'
          MasterTable = 'ART_ATTRLIST'
          MasterFields = 'IDATTR'
          DetailFields = 'IDATTR'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'ArtcPropTypes'
      Columns = <
        item
          DisplayName = 'CODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Description'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ValueType'
          PhisicalType = 'char'
          DataLength = 1
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_ArtcPropTypes'
      PrimaryKeyFields = 'CODE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'ArtcPropValues'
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
          DisplayName = 'PropCode'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ValueInt'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ValueFloat'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ValueChar'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ValueDate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_ArtcPropValues'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'ArtcPropValues_COD_ARTIC_PropCode'
          Fields = 'COD_ARTIC,PropCode'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_ArtcPropValues_ArtcPropTypes'
          MasterTable = 'ArtcPropTypes'
          MasterFields = 'CODE'
          DetailFields = 'PropCode'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CellWays'
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OwnerID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Description'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CellWays'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'CellWays_OwnerID'
          Fields = 'OwnerID'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'Cells'
      Columns = <
        item
          DisplayName = 'CellID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CellWayID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CellName'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_Cells'
      PrimaryKeyFields = 'CellID'
      SKeys = <
        item
          DisplayName = 'Cells_CellWayID'
          Fields = 'CellWayID'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'Artc2Cell'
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
          DisplayName = 'CellID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_Artc2Cell'
      PrimaryKeyFields = 'COD_ARTIC,ID_SCLAD,CellID'
      SKeys = <
        item
          DisplayName = 'Artc2Cell_CellID'
          Fields = 'CellID'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'ds_artc'
      Columns = <
        item
          DisplayName = 'ar_cod_artic'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ar_id_sclad'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ar_create_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ar_corr_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ar_who_create'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ar_who_corr'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_ds_artc'
      PrimaryKeyFields = 'ar_cod_artic,ar_id_sclad'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCL_ARTC_PARTS'
      Columns = <
        item
          DisplayName = 'COD_ARTIC_MAIN'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ID_SCLAD_MAIN'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_SPEC'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = False
          Identity = False
          DefValue = '1'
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
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLCH'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'IS_OPTION'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_ARTC_PARTS'
      PrimaryKeyFields = 'COD_ARTIC_MAIN,ID_SCLAD_MAIN,NUM_SPEC,COD_ARTIC,ID_SCLAD'
      SKeys = <
        item
          DisplayName = 'SCL_ARTC_PARTS_part'
          Fields = 'COD_ARTIC,ID_SCLAD'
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
