object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'KLADR_KLADR'
      Columns = <
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SOCR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE'
          PhisicalType = 'varchar'
          DataLength = 13
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INDEX'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_KLADR_KLADR'
      PrimaryKeyFields = 'CODE'
      SKeys = <
        item
          DisplayName = 'KLADR_KLADR_NAME'
          Fields = 'NAME'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'KLADR_STREET'
      Columns = <
        item
          DisplayName = 'NAME'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SOCR'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CODE'
          PhisicalType = 'varchar'
          DataLength = 17
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'INDEX'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_KLADR_STREET'
      PrimaryKeyFields = 'CODE'
      SKeys = <
        item
          DisplayName = 'KLADR_STREET_NAME'
          Fields = 'NAME'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'OKSM_COUNTRY'
      Columns = <
        item
          DisplayName = 'DIGIT3'
          PhisicalType = 'varchar'
          DataLength = 3
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ALPHA2'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ALPHA3'
          PhisicalType = 'varchar'
          DataLength = 3
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NMCOUNTRY'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_OKSM_COUNTRY'
      PrimaryKeyFields = 'DIGIT3'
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
