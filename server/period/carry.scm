object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'PERIOD_CARRY'
      Columns = <
        item
          DisplayName = 'ID_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CARRY_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KIND'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CARRIED_AT'
          PhisicalType = 'datetime'
          DataLength = 8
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
        end>
      PrimaryKeyName = 'PK_PERIOD_CARRY'
      PrimaryKeyFields = 'ID_SCLAD,CARRY_DATE,KIND'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'PERIOD_CLOSE'
      Columns = <
        item
          DisplayName = 'SOURCE_BASE'
          PhisicalType = 'varchar'
          DataLength = 128
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SOURCE_SCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RUN_MARK'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CLOSE_DATE'
          PhisicalType = 'datetime'
          DataLength = 8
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
          DisplayName = 'CLOSED_AT'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_PERIOD_CLOSE'
      PrimaryKeyFields = 'SOURCE_BASE,SOURCE_SCLAD,RUN_MARK'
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
