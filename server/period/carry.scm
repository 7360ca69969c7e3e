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
      Writers = wrLogins
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
