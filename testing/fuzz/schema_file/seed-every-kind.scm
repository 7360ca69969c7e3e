object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'EXAMPLE_GOODS'
      Columns = <
        item
          DisplayName = 'ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          DefValue = #39#39
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_EXAMPLE_GOODS'
      PrimaryKeyFields = 'ID'
      SKeys = <
        item
          DisplayName = 'IX_EXAMPLE'
          Fields = 'ID'
          Options = [io_Primary, io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = $10
    end
    item
      Columns = <>
      SKeys = <>
      FKeys = <>
      iid = '{00000000-0000-0000-0000-000000000001}'
      DispName = 'Îáúåêò'
      Hide = True
      OUType = -1
      MaxColNum = 0
    end>
  Procedures = <
    item
      DisplayName = 'EXAMPLE_PROC'
      SQL = 
        'CREATE PROCEDURE EXAMPLE_PROC AS'#13#10'SELECT COUNT(*) FROM EXAMPLE_G' +
        'OODS WHERE TITLE <> '#39#39
    end>
  Triggers = <
    item
      DisplayName = 'TR'
      SQL = 'x'''
      TableName = 'EXAMPLE_GOODS'
    end>
  Commands = <
    item
      CreatedTables = 'EXAMPLE_GOODS'
      CommandText = 'INSERT EXAMPLE_GOODS (TITLE) VALUES ('#39'none'#39')'
    end>
  MaxOUType = 0
end
