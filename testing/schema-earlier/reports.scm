object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'FR_REPTREE'
      Columns = <
        item
          DisplayName = 'IDNODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMNODE'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDUPNODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDTYPE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_FR_REPTREE'
      PrimaryKeyFields = 'IDNODE'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_FR_REPTR_FRRT2UP_FR_REPTR'
          MasterTable = 'FR_REPTREE'
          MasterFields = 'IDNODE'
          DetailFields = 'IDUPNODE'
        end>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'FR_REPORTS'
      Columns = <
        item
          DisplayName = 'IDREPORT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMREPORT'
          PhisicalType = 'char'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDNODE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'REPDATA'
          PhisicalType = 'image'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_FR_REPORTS'
      PrimaryKeyFields = 'IDREPORT'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_FR_REPOR_FRR2RT_FR_REPTR'
          MasterTable = 'FR_REPTREE'
          MasterFields = 'IDNODE'
          DetailFields = 'IDNODE'
        end>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'FR_CALLPLACE'
      Columns = <
        item
          DisplayName = 'IDPLACE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMPLACE'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_FR_CALLPLACE'
      PrimaryKeyFields = 'IDPLACE'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'FR_MENU'
      Columns = <
        item
          DisplayName = 'IDITEM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMITEM'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDREPORT'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDPLACE'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDUPITEM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUMORD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_FR_MENU'
      PrimaryKeyFields = 'IDITEM'
      SKeys = <
        item
          DisplayName = 'FR_MENU_PLACE'
          Fields = 'IDPLACE,IDUPITEM,NUMORD'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_FR_MENU_FRM2REP_FR_REPOR'
          MasterTable = 'FR_REPORTS'
          MasterFields = 'IDREPORT'
          DetailFields = 'IDREPORT'
        end
        item
          DisplayName = 'FK_FR_MENU_FRM2UP_FR_MENU'
          MasterTable = 'FR_MENU'
          MasterFields = 'IDITEM'
          DetailFields = 'IDUPITEM'
        end>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'FR_DENIED'
      Columns = <
        item
          DisplayName = 'GROUP_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'IDITEM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_FR_DENIED'
      PrimaryKeyFields = 'IDITEM,GROUP_ID'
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
