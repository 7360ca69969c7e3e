object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCLAD_R'
      Columns = <
        item
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'DIR_SCLAD'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_SCLAD'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_1'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_2'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_3'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_4'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_5'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_6'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_7'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_8'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_9'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'N_10'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_1'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_2'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_3'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'C_4'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'D_1'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'D_2'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ptrScladGroup'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PERIOD_RUN'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCLAD_R'
      PrimaryKeyFields = 'ID_SCLAD'
      SKeys = <
        item
          DisplayName = 'SCLAD_R_GROUP'
          Fields = 'ptrScladGroup'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCLAD_R_ScladGroup'
          MasterTable = 'ScladGroup'
          MasterFields = 'grpID'
          DetailFields = 'ptrScladGroup'
        end>
      Hide = False
      MaxColNum = 0
      LoginColumns = 'NAME_SCLAD,N_8,C_1'
      ProcedureColumns = 'N_2,D_1,D_2,PERIOD_RUN'
    end
    item
      DisplayName = 'ScladGroup'
      Columns = <
        item
          DisplayName = 'grpID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'grpParentId'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IsFolder'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'grpDescr'
          PhisicalType = 'varchar'
          DataLength = 255
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_ScladGroup'
      PrimaryKeyFields = 'grpID'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'SCLAD_GRLINK'
      Columns = <
        item
          DisplayName = 'GRPID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'GRPID_IN'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCLAD_GRLINK'
      PrimaryKeyFields = 'GRPID,GRPID_IN'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'SCL_NUMCOUNTER'
      Columns = <
        item
          DisplayName = 'TYPE_DOC'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NEUCH'
          PhisicalType = 'varchar'
          DataLength = 1
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'MY_ORG'
          PhisicalType = 'varchar'
          DataLength = 50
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
          DisplayName = 'NEXT_NUMBER'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_NUMCOUNTER'
      PrimaryKeyFields = 'TYPE_DOC,NEUCH,MY_ORG,ID_SCLAD'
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
