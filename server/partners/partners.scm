object TDataBaseInfo
  Tables = <
    item
      DisplayName = '_PARTNER'
      Columns = <
        item
          DisplayName = 'N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_USER'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TEL1_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TEL2_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FAX_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EMAIL_USER'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INDEX_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ADRES_USER'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAMEP_USER'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BANK_USER'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCT_B_USER'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCT_2_USER'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COD_B_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TOWNB_USER'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PST_B_USER'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KPP'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OKONH_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OKPO_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_1'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_2'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MY_ORGANIZ'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE1PRT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE2PRT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SALDDEB'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SALDCRED'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'MARK'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'REALIZ'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DOLG'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DOLGVALUT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'VALUTA'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KNTRS_USER'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'REGIS_USER'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DOPRG_USER'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SKIDKAPRCNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KREDIT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIMECH'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOST_ADRESS'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INFORM_PAR'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK__PARTNER'
      PrimaryKeyFields = 'N_USER'
      SKeys = <
        item
          DisplayName = '_PARTNER_NAME_USER'
          Fields = 'NAME_USER'
          Options = []
        end
        item
          DisplayName = '_PARTNER_MY_ORGANIZ'
          Fields = 'MY_ORGANIZ'
          Options = []
        end
        item
          DisplayName = '_PARTNER_SCT_B_USER'
          Fields = 'SCT_B_USER'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
      RuleColumns = 'KREDIT'
    end
    item
      DisplayName = 'CRM_GROUPS'
      Columns = <
        item
          DisplayName = 'GR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'GR_PARENT_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '-1'
          State = suUnmodified
        end
        item
          DisplayName = 'GR_DESCR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_GROUPS'
      PrimaryKeyFields = 'GR_ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_GROUP_LINKS'
      Columns = <
        item
          DisplayName = 'GL_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'GL_GR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'GL_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_GROUP_LINKS'
      PrimaryKeyFields = 'GL_ID'
      SKeys = <
        item
          DisplayName = 'CRM_GROUP_LINKS_N_USER'
          Fields = 'GL_PL_N_USER'
          Options = []
        end
        item
          DisplayName = 'CRM_GROUP_LINKS_GROUP'
          Fields = 'GL_GR_ID'
          Options = []
        end
        item
          DisplayName = 'CRM_GROUP_LINKS_PAIR'
          Fields = 'GL_GR_ID,GL_PL_N_USER'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_GROUPS_CRM_GROUP_LINKS'
          MasterTable = 'CRM_GROUPS'
          MasterFields = 'GR_ID'
          DetailFields = 'GL_GR_ID'
        end
        item
          DisplayName = 'FK_CRM_GROUP_LINKS_CRM_PARTNER_LINKS'
          MasterTable = 'CRM_PARTNER_LINKS'
          MasterFields = 'PL_N_USER'
          DetailFields = 'GL_PL_N_USER'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = '_PARTNER_TYPES'
      Columns = <
        item
          DisplayName = '_TYPES'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = '_DESCR'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK__PARTNER_TYPES'
      PrimaryKeyFields = '_TYPES'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = '_PARTNER_PL'
      Columns = <
        item
          DisplayName = 'RECNO_PARTPLAT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_USERPLAT'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAMEP_USER'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BANK_USER'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCT_B_USER'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COD_B_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TOWNB_USER'
          PhisicalType = 'varchar'
          DataLength = 28
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PST_B_USER'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SCT_2_USER'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OKONH_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OKPO_USER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KPP'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UR_ADRESS'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOST_ADRESS'
          PhisicalType = 'varchar'
          DataLength = 110
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TELEFON'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MAIL'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IND_DOSTAV'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'GOROD'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KONTRAKT'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOP1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOP2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOP3'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'UNIC_CODE'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'REG_NUM'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'KNTRS_USER'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK__PARTNER_PL'
      PrimaryKeyFields = 'RECNO_PARTPLAT'
      SKeys = <
        item
          DisplayName = '_PARTNER_PL_N_USER'
          Fields = 'N_USER'
          Options = []
        end
        item
          DisplayName = '_PARTNER_PL_PST_B_USER'
          Fields = 'PST_B_USER'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK__PARTNER_PL__PARTNER'
          MasterTable = '_PARTNER'
          MasterFields = 'N_USER'
          DetailFields = 'N_USER'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = '_ADDRESS'
      Columns = <
        item
          DisplayName = 'ADDRTYPE'
          PhisicalType = 'char'
          DataLength = 3
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ADDRKEY'
          PhisicalType = 'char'
          DataLength = 10
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE_COUNTRY'
          PhisicalType = 'char'
          DataLength = 3
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'POST_INDEX'
          PhisicalType = 'char'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE_REGION'
          PhisicalType = 'char'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE_DISTRICT'
          PhisicalType = 'char'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE_CITY'
          PhisicalType = 'char'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE_SETTLE'
          PhisicalType = 'char'
          DataLength = 13
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE_STREET'
          PhisicalType = 'char'
          DataLength = 17
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMCOUNTRY'
          PhisicalType = 'char'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMREGION'
          PhisicalType = 'char'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMDISTRICT'
          PhisicalType = 'char'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMCITY'
          PhisicalType = 'char'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMSETTLE'
          PhisicalType = 'char'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMSTREET'
          PhisicalType = 'char'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_HOUSE'
          PhisicalType = 'char'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_BLD'
          PhisicalType = 'char'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_FLAT'
          PhisicalType = 'char'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK__ADDRESS'
      PrimaryKeyFields = 'ADDRTYPE,ADDRKEY'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PARTNER_LINKS'
      Columns = <
        item
          DisplayName = 'PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PARTNER_LINKS'
      PrimaryKeyFields = 'PL_N_USER'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_PARTNER_LINKS__PARTNER'
          MasterTable = '_PARTNER'
          MasterFields = 'N_USER'
          DetailFields = 'PL_N_USER'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PARTNER_PEOPLE'
      Columns = <
        item
          DisplayName = 'PP_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PP_CODE'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PP_TYPE'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PP_POSITION'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PP_NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PARTNER_PEOPLE'
      PrimaryKeyFields = 'PP_PL_N_USER,PP_CODE,PP_TYPE'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_PARTNER_PEOPLE_CRM_PARTNER_LINKS'
          MasterTable = 'CRM_PARTNER_LINKS'
          MasterFields = 'PL_N_USER'
          DetailFields = 'PP_PL_N_USER'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_partner'
      Columns = <
        item
          DisplayName = 'par_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'par_nuser'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_partner'
      PrimaryKeyFields = 'par_id'
      SKeys = <
        item
          DisplayName = 'scm_partner_par_nuser'
          Fields = 'par_nuser'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_partner__PARTNER'
          MasterTable = '_PARTNER'
          MasterFields = 'N_USER'
          DetailFields = 'par_nuser'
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
