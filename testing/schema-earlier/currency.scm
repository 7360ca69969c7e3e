object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'VALUTCOD'
      Columns = <
        item
          DisplayName = 'CODVALUT'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAMEVALUT'
          PhisicalType = 'varchar'
          DataLength = 120
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RELCOD'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_VALUTCOD'
      PrimaryKeyFields = 'CODVALUT'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_VALUTCOD_1'
          MasterTable = 'VALUTCOD'
          MasterFields = 'CODVALUT'
          DetailFields = 'RELCOD'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'COTIRVAL'
      Columns = <
        item
          DisplayName = 'DATECOTIR'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODVALUT'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VALCOTIR'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_COTIRVAL'
      PrimaryKeyFields = 'DATECOTIR,CODVALUT'
      SKeys = <
        item
          DisplayName = 'COTIRVAL_CODVALUT'
          Fields = 'CODVALUT,DATECOTIR'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_COTIRVAL_1'
          MasterTable = 'VALUTCOD'
          MasterFields = 'CODVALUT'
          DetailFields = 'CODVALUT'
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
