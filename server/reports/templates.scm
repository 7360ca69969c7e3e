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
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
    end
    item
      DisplayName = 'Gus_templ'
      Columns = <
        item
          DisplayName = 'gs_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'gs_type'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'gs_descr'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EditKomy'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EditOsnov'
          PhisicalType = 'varchar'
          DataLength = 200
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EditCodCel'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EditPril'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'EditCodV'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DBLookupComboVidOper'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DBLookupComboRecl'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DBLookupComboKontr'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RadioGroupUch'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RadioGroupRub'
          PhisicalType = 'varchar'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_Gus_templ'
      PrimaryKeyFields = 'gs_id'
      SKeys = <
        item
          DisplayName = 'Gus_templ_descr'
          Fields = 'gs_descr'
          Options = []
        end>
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
