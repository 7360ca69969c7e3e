object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'CRM_USERS'
      Columns = <
        item
          DisplayName = 'US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'US_LOGIN'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_NAME'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_DEP'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_POSITION'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_DESCR'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_EMAILINSIDE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_EMAIL'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_PHONEINSIDE'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_PHONE'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_PHONE_MOB'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_ROOMNUM'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_DATEBRD'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_DATEIN'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_DATEOUT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_NOTE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'US_ACTIVE'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'US_NEW_SECUR_ACTIVE'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'US_PWD_MODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_USERS'
      PrimaryKeyFields = 'US_ID'
      SKeys = <
        item
          DisplayName = 'CRM_USERS_LOGIN'
          Fields = 'US_LOGIN'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'CRM_SECURITY'
      Columns = <
        item
          DisplayName = 'SC_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SC_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SC_PARENT_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SC_ALLOWED'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SC_PARAM_TYPE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SECURITY'
      PrimaryKeyFields = 'SC_ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'CRM_USERS_SECURITY'
      Columns = <
        item
          DisplayName = 'USC_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'USC_SC_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'USC_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'USC_PARAM'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_USERS_SECURITY'
      PrimaryKeyFields = 'USC_ID'
      SKeys = <
        item
          DisplayName = 'CRM_USERS_SECURITY_ITEM'
          Fields = 'USC_SC_ID,USC_US_ID'
          Options = [io_Unique]
        end
        item
          DisplayName = 'CRM_USERS_SECURITY_USER'
          Fields = 'USC_US_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_SECURITY_CRM_USERS_SECURITY'
          MasterTable = 'CRM_SECURITY'
          MasterFields = 'SC_ID'
          DetailFields = 'USC_SC_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_USERS_SECURITY'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'USC_US_ID'
        end>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'CRM_CONTACTS'
      Columns = <
        item
          DisplayName = 'CN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'CN_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_PR_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_CV_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_IN_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_HISTORY'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CN_DESCR'
          PhisicalType = 'varchar'
          DataLength = 1000
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_PURPOSE'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_NOTE'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_SPECIAL_MARKS'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_ALERT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CN_RUNTIME'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CN_RESULT'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_OWNER_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CN_FIN'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'CN_ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_CONTACTS'
      PrimaryKeyFields = 'CN_ID'
      SKeys = <
        item
          DisplayName = 'CRM_CONTACTS_N_USER'
          Fields = 'CN_PL_N_USER'
          Options = []
        end
        item
          DisplayName = 'CRM_CONTACTS_DATE'
          Fields = 'CN_DATE'
          Options = []
        end
        item
          DisplayName = 'CRM_CONTACTS_STAGE'
          Fields = 'CN_ST_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_CONTACTS_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'CN_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_CONTACTS_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'CN_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_PARTNER_LINKS_CRM_CONTACTS'
          MasterTable = 'CRM_PARTNER_LINKS'
          MasterFields = 'PL_N_USER'
          DetailFields = 'CN_PL_N_USER'
        end
        item
          DisplayName = 'FK_CRM_CONTACTS_OWNER'
          MasterTable = 'CRM_CONTACTS'
          MasterFields = 'CN_ID'
          DetailFields = 'CN_OWNER_ID'
        end
        item
          DisplayName = 'FK_CRM_STAGE_CRM_CONTACTS'
          MasterTable = 'CRM_STAGE'
          MasterFields = 'ST_ID'
          DetailFields = 'CN_ST_ID'
        end
        item
          DisplayName = 'FK_CRM_SPR_PRIOR_CRM_CONTACTS'
          MasterTable = 'CRM_SPR_PRIOR'
          MasterFields = 'PR_VALUE'
          DetailFields = 'CN_PR_VALUE'
        end
        item
          DisplayName = 'FK_CRM_SPR_CONTACT_VID_CRM_CONTACTS'
          MasterTable = 'CRM_SPR_CONTACT_VID'
          MasterFields = 'CV_VALUE'
          DetailFields = 'CN_CV_VALUE'
        end
        item
          DisplayName = 'FK_CRM_SPR_INITIATOR_CRM_CONTACTS'
          MasterTable = 'CRM_SPR_INITIATOR'
          MasterFields = 'IN_VALUE'
          DetailFields = 'CN_IN_VALUE'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_CONTACT_USERS'
      Columns = <
        item
          DisplayName = 'CU_CN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CU_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_CONTACT_USERS'
      PrimaryKeyFields = 'CU_CN_ID,CU_US_ID'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_CONTACTS_CRM_CONTACT_USERS'
          MasterTable = 'CRM_CONTACTS'
          MasterFields = 'CN_ID'
          DetailFields = 'CU_CN_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_CONTACT_USERS'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'CU_US_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_CONTACT_LINKS'
      Columns = <
        item
          DisplayName = 'CL_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'CL_CN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CL_CP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_CONTACT_LINKS'
      PrimaryKeyFields = 'CL_ID'
      SKeys = <
        item
          DisplayName = 'CRM_CONTACT_LINKS_CN_ID'
          Fields = 'CL_CN_ID'
          Options = []
        end
        item
          DisplayName = 'CRM_CONTACT_LINKS_CP_ID'
          Fields = 'CL_CP_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_CONTACTS_CRM_CONTACT_LINKS'
          MasterTable = 'CRM_CONTACTS'
          MasterFields = 'CN_ID'
          DetailFields = 'CL_CN_ID'
        end
        item
          DisplayName = 'FK_CRM_CONTACT_PEOPLE_CRM_CONTACT_LINKS'
          MasterTable = 'CRM_CONTACT_PEOPLE'
          MasterFields = 'CP_ID'
          DetailFields = 'CL_CP_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_CONTACT_FILES'
      Columns = <
        item
          DisplayName = 'CF_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'CF_CN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_FILENAME'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_FILE'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_CONTACT_FILES'
      PrimaryKeyFields = 'CF_ID'
      SKeys = <
        item
          DisplayName = 'CRM_CONTACT_FILES_MASTER'
          Fields = 'CF_CN_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_CONTACTS_CRM_CONTACT_FILES'
          MasterTable = 'CRM_CONTACTS'
          MasterFields = 'CN_ID'
          DetailFields = 'CF_CN_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_ATTACH_EDIT'
      Columns = <
        item
          DisplayName = 'AE_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'AE_COMPUTERNAME'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_USERID'
          PhisicalType = 'varchar'
          DataLength = 12
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_TABLENAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FIELDIDNAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FIELDCORRUSERNAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FIELDCORRDATENAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_TABLENAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_FIELDIDNAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_FIELDIDVALUE'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_FIELDMASTERNAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_FIELDNAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_FIELDFILENAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_NAME'
          PhisicalType = 'varchar'
          DataLength = 1000
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_DATE_LASTSAVE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AE_FILE_HASH'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_ATTACH_EDIT'
      PrimaryKeyFields = 'AE_ID'
      SKeys = <
        item
          DisplayName = 'CRM_ATTACH_EDIT_COPY'
          Fields = 'AE_FILE_TABLENAME,AE_FILE_FIELDIDVALUE,AE_USERID,AE_COMPUTERNAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PARTNER_INFO'
      Columns = <
        item
          DisplayName = 'PI_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_REG_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_WWW'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_PERSPECTIVE'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_COUNTRY'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_REGION'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_TOWN'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_DESCR'
          PhisicalType = 'varchar'
          DataLength = 500
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_INITIATOR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_SOURCE_INFO'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_SOURCE_INFO2'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_SPHERE'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_SPHERE2'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_ADRES'
          PhisicalType = 'varchar'
          DataLength = 500
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_LEVEL'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_PT_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PI_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PARTNER_INFO'
      PrimaryKeyFields = 'PI_PL_N_USER'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_PARTNER_INFO_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'PI_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_PARTNER_INFO_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'PI_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_PARTNER_LINKS_CRM_PARTNER_INFO'
          MasterTable = 'CRM_PARTNER_LINKS'
          MasterFields = 'PL_N_USER'
          DetailFields = 'PI_PL_N_USER'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_MANAGERS'
      Columns = <
        item
          DisplayName = 'MN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'MN_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MN_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MN_KURATOR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_MANAGERS'
      PrimaryKeyFields = 'MN_ID'
      SKeys = <
        item
          DisplayName = 'CRM_MANAGERS_N_USER'
          Fields = 'MN_PL_N_USER'
          Options = []
        end
        item
          DisplayName = 'CRM_MANAGERS_PAIR'
          Fields = 'MN_PL_N_USER,MN_US_ID'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_MANAGERS'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'MN_US_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_CONTACT_PEOPLE'
      Columns = <
        item
          DisplayName = 'CP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_NAME1'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_NAME2'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_POSITION'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_DEP'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_EMAIL'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_DATEBRD'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_MAIL_GROUP'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE1'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE2'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE3'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE_VID'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE_VID1'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE_VID2'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CP_PHONE_VID3'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_CONTACT_PEOPLE'
      PrimaryKeyFields = 'CP_ID'
      SKeys = <
        item
          DisplayName = 'CRM_CONTACT_PEOPLE_N_USER'
          Fields = 'CP_PL_N_USER'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_EVENTS'
      Columns = <
        item
          DisplayName = 'EV_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'EV_ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EV_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EV_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EV_ALERT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'EV_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EV_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EV_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EV_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_EVENTS'
      PrimaryKeyFields = 'EV_ID'
      SKeys = <
        item
          DisplayName = 'CRM_EVENTS_ST_ID'
          Fields = 'EV_ST_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_EVENTS_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'EV_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_EVENTS_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'EV_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_STAGE_CRM_EVENTS'
          MasterTable = 'CRM_STAGE'
          MasterFields = 'ST_ID'
          DetailFields = 'EV_ST_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_OPLATA'
      Columns = <
        item
          DisplayName = 'OP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'OP_ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_EV_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_SUM_RUB'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_SUM_VALUT'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_CODVALUT'
          PhisicalType = 'varchar'
          DataLength = 3
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_ISOPL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OP_WHOPAYER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_OPLATA'
      PrimaryKeyFields = 'OP_ID'
      SKeys = <
        item
          DisplayName = 'CRM_OPLATA_ST_ID'
          Fields = 'OP_ST_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_OPLATA_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'OP_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_OPLATA_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'OP_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_STAGE_CRM_OPLATA'
          MasterTable = 'CRM_STAGE'
          MasterFields = 'ST_ID'
          DetailFields = 'OP_ST_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_TASKS'
      Columns = <
        item
          DisplayName = 'TSK_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_CP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_DATE_BEGIN'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_DATE_END'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_DATE_ALERT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_ALERT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_TT_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_PR_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_FOR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_HISTORY'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_DESCR'
          PhisicalType = 'varchar'
          DataLength = 1000
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TSK_RESULT'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_TASKS'
      PrimaryKeyFields = 'TSK_ID'
      SKeys = <
        item
          DisplayName = 'CRM_TASKS_N_USER'
          Fields = 'TSK_PL_N_USER'
          Options = []
        end
        item
          DisplayName = 'CRM_TASKS_FOR_US_ID'
          Fields = 'TSK_FOR_US_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_TASKS_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'TSK_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_TASKS_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'TSK_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_TASKS_FOR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'TSK_FOR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_SPR_PRIOR_CRM_TASKS'
          MasterTable = 'CRM_SPR_PRIOR'
          MasterFields = 'PR_VALUE'
          DetailFields = 'TSK_PR_VALUE'
        end
        item
          DisplayName = 'FK_CRM_SPR_TYPE_TASK_CRM_TASKS'
          MasterTable = 'CRM_SPR_TYPE_TASK'
          MasterFields = 'TT_VALUE'
          DetailFields = 'TSK_TT_VALUE'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_TASK_FILES'
      Columns = <
        item
          DisplayName = 'TF_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'TF_TSK_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TF_FILENAME'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TF_FILE'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_TASK_FILES'
      PrimaryKeyFields = 'TF_ID'
      SKeys = <
        item
          DisplayName = 'CRM_TASK_FILES_MASTER'
          Fields = 'TF_TSK_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_TASKS_CRM_TASK_FILES'
          MasterTable = 'CRM_TASKS'
          MasterFields = 'TSK_ID'
          DetailFields = 'TF_TSK_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SCHEDULER'
      Columns = <
        item
          DisplayName = 'SH_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'SH_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SH_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SH_NOTE'
          PhisicalType = 'varchar'
          DataLength = 500
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SCHEDULER'
      PrimaryKeyFields = 'SH_ID'
      SKeys = <
        item
          DisplayName = 'CRM_SCHEDULER_USER'
          Fields = 'SH_US_ID,SH_DATE'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_SCHEDULER'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'SH_US_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_CONFIG'
      Columns = <
        item
          DisplayName = 'CG_ID'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CG_VALUE'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_CONFIG'
      PrimaryKeyFields = 'CG_ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PRINT_FORM'
      Columns = <
        item
          DisplayName = 'PF_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'PF_TYPE_DOCUM'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PF_FILE_NAME'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PF_CURRENT'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PRINT_FORM'
      PrimaryKeyFields = 'PF_ID'
      SKeys = <
        item
          DisplayName = 'CRM_PRINT_FORM_FILE'
          Fields = 'PF_TYPE_DOCUM,PF_FILE_NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_MAIL_TEMPLATE'
      Columns = <
        item
          DisplayName = 'MT_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'MT_GROUP'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MT_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MT_SUBJ'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MT_BODY'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MT_PRIVATE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_MAIL_TEMPLATE'
      PrimaryKeyFields = 'MT_ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_MAIL_TEMPLATE_FILES'
      Columns = <
        item
          DisplayName = 'MF_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'MF_MT_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MF_FILENAME'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MF_FILE'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_MAIL_TEMPLATE_FILES'
      PrimaryKeyFields = 'MF_ID'
      SKeys = <
        item
          DisplayName = 'CRM_MAIL_TEMPLATE_FILES_MASTER'
          Fields = 'MF_MT_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_MAIL_TEMPLATE_CRM_MAIL_TEMPLATE_FILES'
          MasterTable = 'CRM_MAIL_TEMPLATE'
          MasterFields = 'MT_ID'
          DetailFields = 'MF_MT_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_STATUS_DOGOVORA'
      Columns = <
        item
          DisplayName = 'SD_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SD_DESCR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SD_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_STATUS_DOGOVORA'
      PrimaryKeyFields = 'SD_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_TYPE_DOGOVORA'
      Columns = <
        item
          DisplayName = 'TD_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TD_DESCR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TD_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_TYPE_DOGOVORA'
      PrimaryKeyFields = 'TD_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_DOGOVORS'
      Columns = <
        item
          DisplayName = 'DG_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'DG_NUMBER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DOPNUMBER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_TD_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_SD_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_CODE_KONTRACT'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DATE_BEGIN'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DATE_END'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_NOTE'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_SPECIAL_MARKS'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_REASON_PARTNER'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_REASON'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_SUM_RUB'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_SUM_VALUT'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_CODVALUT'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_MYORG_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DG_N_USERPLAT'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_DOGOVORS'
      PrimaryKeyFields = 'DG_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_DOGOVORS_1'
          Fields = 'DG_NUMBER,DG_DOPNUMBER'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_DOGOVORS_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'DG_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_DOGOVORS_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'DG_CORR_US_ID'
        end
        item
          DisplayName = 'FK_VALUTCOD_CRM_DOGOVORS'
          MasterTable = 'VALUTCOD'
          MasterFields = 'CODVALUT'
          DetailFields = 'DG_CODVALUT'
        end
        item
          DisplayName = 'FK_CRM_SPR_TYPE_DOGOVORA_CRM_DOGOVORS'
          MasterTable = 'CRM_SPR_TYPE_DOGOVORA'
          MasterFields = 'TD_VALUE'
          DetailFields = 'DG_TD_VALUE'
        end
        item
          DisplayName = 'FK_CRM_SPR_STATUS_DOGOVORA_CRM_DOGOVORS'
          MasterTable = 'CRM_SPR_STATUS_DOGOVORA'
          MasterFields = 'SD_VALUE'
          DetailFields = 'DG_SD_VALUE'
        end
        item
          DisplayName = 'FK__KONTRCT_CRM_DOGOVORS'
          MasterTable = '_KONTRCT'
          MasterFields = 'SIGNIFIC'
          DetailFields = 'DG_CODE_KONTRACT'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_DOGOVOR_LINKS'
      Columns = <
        item
          DisplayName = 'DL_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'DL_DG_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DL_PL_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_DOGOVOR_LINKS'
      PrimaryKeyFields = 'DL_ID'
      SKeys = <
        item
          DisplayName = 'CRM_DOGOVOR_LINKS_N_USER'
          Fields = 'DL_PL_N_USER'
          Options = []
        end
        item
          DisplayName = 'CRM_DOGOVOR_LINKS_PAIR'
          Fields = 'DL_DG_ID,DL_PL_N_USER'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_DOGOVORS_CRM_DOGOVOR_LINKS'
          MasterTable = 'CRM_DOGOVORS'
          MasterFields = 'DG_ID'
          DetailFields = 'DL_DG_ID'
        end
        item
          DisplayName = 'FK_CRM_DOGOVOR_LINKS_CRM_PARTNER_LINKS'
          MasterTable = 'CRM_PARTNER_LINKS'
          MasterFields = 'PL_N_USER'
          DetailFields = 'DL_PL_N_USER'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_DOGOVOR_FILES'
      Columns = <
        item
          DisplayName = 'DF_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'DF_DG_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DF_FILENAME'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DF_FILE'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_DOGOVOR_FILES'
      PrimaryKeyFields = 'DF_ID'
      SKeys = <
        item
          DisplayName = 'CRM_DOGOVOR_FILES_MASTER'
          Fields = 'DF_DG_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_DOGOVORS_CRM_DOGOVOR_FILES'
          MasterTable = 'CRM_DOGOVORS'
          MasterFields = 'DG_ID'
          DetailFields = 'DF_DG_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'TOVR_PROP_LINK'
      Columns = <
        item
          DisplayName = 'TPL_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'ID_V'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ID_TEH'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TableLink'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_TOVR_PROP_LINK'
      PrimaryKeyFields = 'TPL_ID'
      SKeys = <
        item
          DisplayName = 'TOVR_PROP_LINK_OWNER'
          Fields = 'TableLink,ID_V'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_STAGE'
      Columns = <
        item
          DisplayName = 'ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'ST_DG_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_NUMBER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_SD_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_DATE_BEGIN'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_DATE_END'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_CODE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_COND'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_NOTE'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_SUM_RUB'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_SUM_VALUT'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_CODVALUT'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ST_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_STAGE'
      PrimaryKeyFields = 'ST_ID'
      SKeys = <
        item
          DisplayName = 'CRM_STAGE_DG_ID'
          Fields = 'ST_DG_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_STAGE_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'ST_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_STAGE_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'ST_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_DOGOVORS_CRM_STAGE'
          MasterTable = 'CRM_DOGOVORS'
          MasterFields = 'DG_ID'
          DetailFields = 'ST_DG_ID'
        end
        item
          DisplayName = 'FK_VALUTCOD_CRM_STAGE'
          MasterTable = 'VALUTCOD'
          MasterFields = 'CODVALUT'
          DetailFields = 'ST_CODVALUT'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_STAGE_FILES'
      Columns = <
        item
          DisplayName = 'SF_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'SF_ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SF_FILENAME'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SF_FILE'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_STAGE_FILES'
      PrimaryKeyFields = 'SF_ID'
      SKeys = <
        item
          DisplayName = 'CRM_STAGE_FILES_MASTER'
          Fields = 'SF_ST_ID'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_STAGE_CRM_STAGE_FILES'
          MasterTable = 'CRM_STAGE'
          MasterFields = 'ST_ID'
          DetailFields = 'SF_ST_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'crm_productgroups'
      Columns = <
        item
          DisplayName = 'pg_groupid'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'pg_groupname'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pg_parent'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_crm_productgroups'
      PrimaryKeyFields = 'pg_groupid'
      SKeys = <
        item
          DisplayName = 'crm_productgroups_name'
          Fields = 'pg_parent,pg_groupname'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_PRODUCTGROUPS_CRM_PRODUCTGROUPS'
          MasterTable = 'crm_productgroups'
          MasterFields = 'pg_groupid'
          DetailFields = 'pg_parent'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PRODUCT'
      Columns = <
        item
          DisplayName = 'pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'pr_articul'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_name'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_GROUPID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_MN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_PE_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_TYPE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PR_WEIGHT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PR_VOLUME'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PR_DISCOUNT'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PR_COEF1'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PR_OKDP_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_TIP_TOVR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_ID_MAIN'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_dop1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_dop2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_dop3'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_DOP1_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_S100'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_S50'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_BALL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_EDIN_IZMER'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_DLINA_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_SHIRIN_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_VYSOTA_ART'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_RAZM_IZMER'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_DOP3_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_PRIM'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PRODUCT'
      PrimaryKeyFields = 'pr_id'
      SKeys = <
        item
          DisplayName = 'ix_crm_product'
          Fields = 'pr_articul'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_PRODUCT_CRM_PRODUCTGROUPS'
          MasterTable = 'crm_productgroups'
          MasterFields = 'pg_groupid'
          DetailFields = 'PR_GROUPID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'crm_ourprice'
      Columns = <
        item
          DisplayName = 'OP_PR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OU_PRICE'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OP_PRVAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OP_CODVAL'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'OP_VALPRICE'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_crm_ourprice'
      PrimaryKeyFields = 'OP_PR_ID'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_PRODUCT_crm_ourprice'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'OP_PR_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_OURDOPPRICE'
      Columns = <
        item
          DisplayName = 'ODC_PR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ODC_PRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ODC_PRICE'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'ODC_VALPRICE'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'ODC_RATIO'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_OURDOPPRICE'
      PrimaryKeyFields = 'ODC_PR_ID,ODC_PRN_ID'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_OURDOPPRICE_crm_ourprice'
          MasterTable = 'crm_ourprice'
          MasterFields = 'OP_PR_ID'
          DetailFields = 'ODC_PR_ID'
        end
        item
          DisplayName = 'FK_CRM_OURDOPPRICE_SCM_PRICENAME'
          MasterTable = 'SCM_PRICENAME'
          MasterFields = 'PRN_ID'
          DetailFields = 'ODC_PRN_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'crm_product_analog'
      Columns = <
        item
          DisplayName = 'cpa_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'cpa_pr_id_analog'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'cpa_an_priority'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'pr_an_date'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_crm_product_analog'
      PrimaryKeyFields = 'cpa_pr_id,cpa_pr_id_analog'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_crm_product_analog_CRM_PRODUCT'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'cpa_pr_id'
        end
        item
          DisplayName = 'FK_crm_product_analog_CRM_PRODUCT_analog'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'cpa_pr_id_analog'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_FOREIGNPRICE'
      Columns = <
        item
          DisplayName = 'FP_PRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FP_PR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FP_PAR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FP_PRICE'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_FOREIGNPRICE'
      PrimaryKeyFields = 'FP_PRN_ID,FP_PR_ID,FP_PAR_ID'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_CRM_FOREIGNPRICE_scm_artcmap'
          MasterTable = 'scm_artcmap'
          MasterFields = 'sam_pr_id,sam_prv_id'
          DetailFields = 'FP_PR_ID,FP_PAR_ID'
        end
        item
          DisplayName = 'FK_CRM_FOREIGNPRICE_SCM_PRICENAME'
          MasterTable = 'SCM_PRICENAME'
          MasterFields = 'PRN_ID'
          DetailFields = 'FP_PRN_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_TVR'
      Columns = <
        item
          DisplayName = 'TV_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'TV_ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_PR_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_IS_ARRIVAL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TV_PRICE_RUB'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_PRICE_VAL'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_PRICE_RUB_END'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_PRICE_VAL_END'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_KOLVO'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_SUM_RUB'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_SUM_VAL'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_CODVALUT'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_DESCR'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_INSCLAD'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'TV_CREATE_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_CORR_US_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_DATE_CREATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TV_DATE_CORR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_TVR'
      PrimaryKeyFields = 'TV_ID'
      SKeys = <
        item
          DisplayName = 'CRM_TVR_ST_ID'
          Fields = 'TV_ST_ID'
          Options = []
        end
        item
          DisplayName = 'UN_CRM_TVR_STAGE_PRODUCT'
          Fields = 'TV_ST_ID,TV_PR_ID'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_USERS_CRM_TVR_CREATE'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'TV_CREATE_US_ID'
        end
        item
          DisplayName = 'FK_CRM_USERS_CRM_TVR_CORR'
          MasterTable = 'CRM_USERS'
          MasterFields = 'US_ID'
          DetailFields = 'TV_CORR_US_ID'
        end
        item
          DisplayName = 'FK_CRM_STAGE_CRM_TVR'
          MasterTable = 'CRM_STAGE'
          MasterFields = 'ST_ID'
          DetailFields = 'TV_ST_ID'
        end
        item
          DisplayName = 'FK_CRM_PRODUCT_CRM_TVR'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'TV_PR_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_DOGOVOR_SCLDOC'
      Columns = <
        item
          DisplayName = 'DS_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'DS_TYPE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DS_CREATEDATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DS_FAMILY'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DS_DG_NUMBER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DS_DG_DOPNUMBER'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DS_ST_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_DOGOVOR_SCLDOC'
      PrimaryKeyFields = 'DS_ID'
      SKeys = <
        item
          DisplayName = 'CRM_DOGOVOR_SCLDOC_RECORD'
          Fields = 'DS_CREATEDATE,DS_FAMILY,DS_TYPE'
          Options = []
        end
        item
          DisplayName = 'CRM_DOGOVOR_SCLDOC_NUMBER'
          Fields = 'DS_DG_NUMBER,DS_DG_DOPNUMBER'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_PRIOR'
      Columns = <
        item
          DisplayName = 'PR_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PR_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_PRIOR'
      PrimaryKeyFields = 'PR_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_Tel'
      Columns = <
        item
          DisplayName = 'TEL_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TEL_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_Tel'
      PrimaryKeyFields = 'TEL_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_CONTACT_VID'
      Columns = <
        item
          DisplayName = 'CV_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CV_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_CONTACT_VID'
      PrimaryKeyFields = 'CV_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_INITIATOR'
      Columns = <
        item
          DisplayName = 'IN_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IN_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_INITIATOR'
      PrimaryKeyFields = 'IN_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_PURPOSE'
      Columns = <
        item
          DisplayName = 'PUR_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PUR_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_PURPOSE'
      PrimaryKeyFields = 'PUR_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_SPECIAL_MARKS'
      Columns = <
        item
          DisplayName = 'SM_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SM_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_SPECIAL_MARKS'
      PrimaryKeyFields = 'SM_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_TYPE_TASK'
      Columns = <
        item
          DisplayName = 'TT_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TT_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_TYPE_TASK'
      PrimaryKeyFields = 'TT_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_COUNTRY'
      Columns = <
        item
          DisplayName = 'CT_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CT_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_COUNTRY'
      PrimaryKeyFields = 'CT_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_PERSPECTIVE'
      Columns = <
        item
          DisplayName = 'PS_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PS_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_PERSPECTIVE'
      PrimaryKeyFields = 'PS_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_PARTNER_TYPES'
      Columns = <
        item
          DisplayName = 'PT_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PT_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_PARTNER_TYPES'
      PrimaryKeyFields = 'PT_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_STAGE_DESCR'
      Columns = <
        item
          DisplayName = 'SD_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SD_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_STAGE_DESCR'
      PrimaryKeyFields = 'SD_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_REGION'
      Columns = <
        item
          DisplayName = 'RG_VALUE'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RG_ORDER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RG_DESCR'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_REGION'
      PrimaryKeyFields = 'RG_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR_INITIATOR_ORG'
      Columns = <
        item
          DisplayName = 'IO_VALUE'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IO_COD'
          PhisicalType = 'varchar'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR_INITIATOR_ORG'
      PrimaryKeyFields = 'IO_VALUE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCM_PRICENAME'
      Columns = <
        item
          DisplayName = 'PRN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'PRN_NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCM_PRICENAME'
      PrimaryKeyFields = 'PRN_ID'
      SKeys = <
        item
          DisplayName = 'UN_SCM_PRICENAME'
          Fields = 'PRN_NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PRODUCT_EQUIVALENT'
      Columns = <
        item
          DisplayName = 'PE_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'PE_NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PRODUCT_EQUIVALENT'
      PrimaryKeyFields = 'PE_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_PRODUCT_EQUIVALENT'
          Fields = 'PE_NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_MANUFACTURE'
      Columns = <
        item
          DisplayName = 'MN_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'MN_NAME'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_MANUFACTURE'
      PrimaryKeyFields = 'MN_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_MANUFACTURE'
          Fields = 'MN_NAME'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR2_SOURCE_INFO'
      Columns = <
        item
          DisplayName = 'SI_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'SI_VALUE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR2_SOURCE_INFO'
      PrimaryKeyFields = 'SI_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_SPR2_SOURCE_INFO'
          Fields = 'SI_VALUE'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR2_SOURCE_INFO2'
      Columns = <
        item
          DisplayName = 'SI2_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'SI2_SI_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SI2_VALUE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR2_SOURCE_INFO2'
      PrimaryKeyFields = 'SI2_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_SPR2_SOURCE_INFO2'
          Fields = 'SI2_SI_ID,SI2_VALUE'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_SPR2_SOURCE_INFO_CRM_SPR2_SOURCE_INFO2'
          MasterTable = 'CRM_SPR2_SOURCE_INFO'
          MasterFields = 'SI_ID'
          DetailFields = 'SI2_SI_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR2_SPHERE'
      Columns = <
        item
          DisplayName = 'SP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'SP_VALUE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR2_SPHERE'
      PrimaryKeyFields = 'SP_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_SPR2_SPHERE'
          Fields = 'SP_VALUE'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_SPR2_SPHERE2'
      Columns = <
        item
          DisplayName = 'SP2_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'SP2_SP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SP2_VALUE'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_SPR2_SPHERE2'
      PrimaryKeyFields = 'SP2_ID'
      SKeys = <
        item
          DisplayName = 'UN_CRM_SPR2_SPHERE2'
          Fields = 'SP2_SP_ID,SP2_VALUE'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_SPR2_SPHERE_CRM_SPR2_SPHERE2'
          MasterTable = 'CRM_SPR2_SPHERE'
          MasterFields = 'SP_ID'
          DetailFields = 'SP2_SP_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_parametrs'
      Columns = <
        item
          DisplayName = 'NAME_NASTR'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INSIDE_NAME_NASTR'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUE_NASTR'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPE_NASTR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_parametrs'
      PrimaryKeyFields = 'INSIDE_NAME_NASTR'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'scm_values'
      Columns = <
        item
          DisplayName = 'INSIDE_NAME_NASTR'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALUE_NAME_NASTR'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COMMENT'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_values'
      PrimaryKeyFields = 'INSIDE_NAME_NASTR,VALUE_NAME_NASTR'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'CRM_EXPORT_FILE'
      Columns = <
        item
          DisplayName = 'EXP_TYPE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EXP_FILE'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_EXPORT_FILE'
      PrimaryKeyFields = 'EXP_TYPE,EXP_FILE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'CRM_GROUPSREL'
      Columns = <
        item
          DisplayName = 'GROUPID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ANCESTOR'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_GROUPSREL'
      PrimaryKeyFields = 'GROUPID,ANCESTOR'
      SKeys = <
        item
          DisplayName = 'CRM_GROUPSREL_ANCESTOR'
          Fields = 'ANCESTOR'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'CRM_Delivery_Zone'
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
          DisplayName = 'N'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Name'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_Delivery_Zone'
      PrimaryKeyFields = 'ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_Delivery_Subject'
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
          DisplayName = 'Zone_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CenterCity'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Subject'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_Delivery_Subject'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'IX_CRM_Delivery_Subject'
          Fields = 'Subject'
          Options = [io_Unique]
        end
        item
          DisplayName = 'IX_CRM_Delivery_Subject_FSubject'
          Fields = 'Zone_ID,Subject'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_Delivery_Zone_CRM_Delivery_Subject'
          MasterTable = 'CRM_Delivery_Zone'
          MasterFields = 'ID'
          DetailFields = 'Zone_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_Delivery_Weight'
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
          DisplayName = 'mFrom'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'mTo'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_Delivery_Weight'
      PrimaryKeyFields = 'ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_Delivery_Tariff'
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
          DisplayName = 'Weight_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Zone_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BasePrice'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PriceForKgFromAbove'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_Delivery_Tariff'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'IX_CRM_Delivery_Tariff'
          Fields = 'Zone_ID,Weight_ID'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_CRM_Delivery_Weight_CRM_Delivery_Tariff'
          MasterTable = 'CRM_Delivery_Weight'
          MasterFields = 'ID'
          DetailFields = 'Weight_ID'
        end
        item
          DisplayName = 'FK_CRM_Delivery_Zone_CRM_Delivery_Tariff'
          MasterTable = 'CRM_Delivery_Zone'
          MasterFields = 'ID'
          DetailFields = 'Zone_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_Delivery_Settings'
      Columns = <
        item
          DisplayName = 'vSection'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'vIdent'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'vValue'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'vName'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_Delivery_Settings'
      PrimaryKeyFields = 'vSection,vIdent'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'CRM_PHONE_DIGITS'
      Columns = <
        item
          DisplayName = 'PH_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PH_DIGITS'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PHONE_DIGITS'
      PrimaryKeyFields = 'PH_N_USER,PH_DIGITS'
      SKeys = <
        item
          DisplayName = 'CRM_PHONE_DIGITS_PH_DIGITS'
          Fields = 'PH_DIGITS'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'CRM_PHONE_STALE'
      Columns = <
        item
          DisplayName = 'PS_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'PS_N_USER'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_CRM_PHONE_STALE'
      PrimaryKeyFields = 'PS_ID'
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
