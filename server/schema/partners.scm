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
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_GROUPS_CRM_GROUP_LINKS'
          MasterTable = 'CRM_GROUPS'
          MasterFields = 'GR_ID'
          DetailFields = 'GL_GR_ID'
        end>
      Hide = False
      MaxColNum = 0
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
