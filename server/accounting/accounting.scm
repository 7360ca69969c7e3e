object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'SCL_BUH1'
      Columns = <
        item
          DisplayName = 'ID_BUH'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_ARTIC'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TVR'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NGROUP_TV1'
          PhisicalType = 'varchar'
          DataLength = 60
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DEB_SCHET'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CRED_SCHET'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'FORMUL_STN'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DOP_INFO'
          PhisicalType = 'text'
          DataLength = 16
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_STND'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'VID_OPER'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAL'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'AVTO'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NUMSCLAD'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'GROUPTRANS'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'PRIH_NAKL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PRIH_NAKL_VOZVR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'NAKL_SBOR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RASH_NAKL'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RASH_NAKL_PEREM'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SCHET'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PRIH_ORDER'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RASH_ORDER'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PRIH_BANK'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'RASH_BANK'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'SUM_PO_DOK'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_PRIH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_RASH'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'OPLATA_SBOR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'PO_TOVAR'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET3'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET4'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET5'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT3'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT4'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT5'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCL_BUH1'
      PrimaryKeyFields = 'ID_BUH'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'STD_BMP1'
      Columns = <
        item
          DisplayName = 'NAMEBMP'
          PhisicalType = 'varchar'
          DataLength = 80
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUMBMP'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'DEBBMP'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CREDBMP'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ORGBMP'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RecNo'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_DOCUM'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NUM_DOP'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'DATE_DOCUM'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'TYPE_DOCUM'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_SCLAD'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ARTICUL'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'NAME_TOVAR'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'KOLICH'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CENA'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'CENAVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'SUMMAVAL'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'COD_VAL'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Kontrakt'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET3'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET4'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_DEBET5'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT3'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT4'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'AN_KREDIT5'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_STD_BMP1'
      PrimaryKeyFields = 'RecNo'
      SKeys = <
        item
          DisplayName = 'STD_BMP1_EXPORT_ORDER'
          Fields = 'DATE_DOCUM,TYPE_DOCUM,NUM_DOCUM,NUM_DOP,DEBBMP,CREDBMP'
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
