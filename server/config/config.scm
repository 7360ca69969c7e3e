object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_CONFIG'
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
          DisplayName = 'CF_TYPE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_DESCR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_UST'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_USERNAME'
          PhisicalType = 'varchar'
          DataLength = 128
          AllowNull = True
          Identity = False
          DefValue = 'suser_sname()'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_CONFIG'
      PrimaryKeyFields = 'CF_ID'
      SKeys = <
        item
          DisplayName = 'SCL_CONFIG_TYPE_DESCR'
          Fields = 'CF_TYPE,CF_DESCR'
          Options = []
        end
        item
          DisplayName = 'SCL_CONFIG_MINI_DESCR'
          Fields = 'CF_DESCR'
          Options = [io_Unique]
          Condition = 'CF_TYPE = 0'
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      LoginRows = 'CF_USERNAME'
    end
    item
      DisplayName = 'SCL_Personal_Settings'
      Columns = <
        item
          DisplayName = 'Rec_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'Owner'
          PhisicalType = 'varchar'
          DataLength = 128
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ParamName'
          PhisicalType = 'varchar'
          DataLength = 128
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ParamCode'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ParamType'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ParamLength'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ParamValue'
          PhisicalType = 'varchar'
          DataLength = 8000
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_Personal_Settings'
      PrimaryKeyFields = 'Rec_ID'
      SKeys = <
        item
          DisplayName = 'SCL_Personal_Settings_Owner_Name'
          Fields = 'Owner,ParamName'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCL_Personal_Settings_Extention'
      Columns = <
        item
          DisplayName = 'SCL_PS_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Rec_Count'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'BlockValue'
          PhisicalType = 'varchar'
          DataLength = 8000
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_Personal_Settings_Extention'
      PrimaryKeyFields = 'SCL_PS_ID,Rec_Count'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_SCL_Personal_Settings_Extention'
          MasterTable = 'SCL_Personal_Settings'
          MasterFields = 'Rec_ID'
          DetailFields = 'SCL_PS_ID'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'BH_CONFIG'
      Columns = <
        item
          DisplayName = 'CF_ID'
          PhisicalType = 'varchar'
          DataLength = 38
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CF_UST'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_BH_CONFIG'
      PrimaryKeyFields = 'CF_ID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'nastr_values'
      Columns = <
        item
          DisplayName = 'defaultconf'
          PhisicalType = 'tinyint'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'listuid'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INFO'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      SKeys = <
        item
          DisplayName = 'nastr_values_defaultconf'
          Fields = 'defaultconf'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'nastr_item'
      Columns = <
        item
          DisplayName = 'sect'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'keyini'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_nastr_item'
      PrimaryKeyFields = 'sect,keyini'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'scl_tabscl'
      Columns = <
        item
          DisplayName = 'username'
          PhisicalType = 'varchar'
          DataLength = 128
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tablename'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'fieldname'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'displaywidth'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'display_index'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'visible'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'dislaylabel'
          PhisicalType = 'varchar'
          DataLength = 64
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scl_tabscl'
      PrimaryKeyFields = 'username,tablename,fieldname'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      LoginRows = 'username'
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
