object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'Inn_Templ'
      Columns = <
        item
          DisplayName = 'tm_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'tm_code'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_BazeType'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_AllSclads'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_ListSclad'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_komy'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_OtKogo'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_CherezKogo'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Num2'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Inf'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Osnov'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_BuhSch'
          PhisicalType = 'varchar'
          DataLength = 6
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Recl'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Kontr'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_VidOper'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Oplat'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Uch'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Rub'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Num'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Lblkomy'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_LblOtKogo'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_LblCherezKogo'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_LblInf'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_LblKontr'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_LblRecl'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_lblOsnov'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Visible'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Znak_Drb'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'tm_Valt_Drb'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_Inn_Templ'
      PrimaryKeyFields = 'tm_id'
      SKeys = <
        item
          DisplayName = 'Inn_Templ_code'
          Fields = 'tm_code'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'Inn_LookUp'
      Columns = <
        item
          DisplayName = 'lk_Value'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'lk_DispOpl'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'lk_DispRub'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'lk_DispUch'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_Inn_LookUp'
      PrimaryKeyFields = 'lk_Value'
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
