object TDataBaseInfo
  Tables = <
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
          Options = [io_Unique]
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
