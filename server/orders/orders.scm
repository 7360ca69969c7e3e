object TDataBaseInfo
  Tables = <
    item
      DisplayName = 'scm_artcmap'
      Columns = <
        item
          DisplayName = 'sam_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_prv_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_artc'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_name'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra3'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra4'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra5'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra6'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra7'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_extra8'
          PhisicalType = 'varchar'
          DataLength = 150
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_price'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'sam_deliverydelay'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'sam_pieceperpack'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'sam_chaindelay'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'sam_minpartia'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          DefValue = '1'
          State = suUnmodified
        end
        item
          DisplayName = 'SAM_CODVAL'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_available'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sam_priority'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_artcmap'
      PrimaryKeyFields = 'sam_pr_id,sam_prv_id'
      SKeys = <
        item
          DisplayName = 'IX_scm_artcmap'
          Fields = 'sam_prv_id,sam_artc'
          Options = [io_Unique]
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_artcmap_CRM_PRODUCT'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'sam_pr_id'
        end
        item
          DisplayName = 'FK_scm_artcmap_scm_partner'
          MasterTable = 'scm_partner'
          MasterFields = 'par_id'
          DetailFields = 'sam_prv_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_artcmap_new'
      Columns = <
        item
          DisplayName = 'san_prv_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_artc'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_deliverydelay'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_minpartia'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_pieceperpack'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_codval'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_chaindelay'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_name'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_available'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_extra1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_extra2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'san_price'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_artcmap_new'
      PrimaryKeyFields = 'san_prv_id,san_artc'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_artcmap_new_scm_partner'
          MasterTable = 'scm_partner'
          MasterFields = 'par_id'
          DetailFields = 'san_prv_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_artcmap_Ignore'
      Columns = <
        item
          DisplayName = 'sai_prv_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_artc'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_deliverydelay'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_minpartia'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_pieceperpack'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_codval'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_chaindelay'
          PhisicalType = 'smallint'
          DataLength = 2
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_name'
          PhisicalType = 'varchar'
          DataLength = 250
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_available'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_extra1'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_extra2'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sai_price'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_artcmap_Ignore'
      PrimaryKeyFields = 'sai_prv_id,sai_artc'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_artcmap_Ignore_scm_partner'
          MasterTable = 'scm_partner'
          MasterFields = 'par_id'
          DetailFields = 'sai_prv_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_station'
      Columns = <
        item
          DisplayName = 'sta_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'sta_name'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sta_tax'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sta_region'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_station'
      PrimaryKeyFields = 'sta_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_departure'
      Columns = <
        item
          DisplayName = 'scd_sta_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'scd_par_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_departure'
      PrimaryKeyFields = 'scd_sta_id,scd_par_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_departure_scm_station'
          MasterTable = 'scm_station'
          MasterFields = 'sta_id'
          DetailFields = 'scd_sta_id'
        end
        item
          DisplayName = 'FK_scm_departure_scm_partner'
          MasterTable = 'scm_partner'
          MasterFields = 'par_id'
          DetailFields = 'scd_par_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_artc_departure'
      Columns = <
        item
          DisplayName = 'sad_prv_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sad_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sad_sta_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sad_amount'
          PhisicalType = 'money'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_artc_departure'
      PrimaryKeyFields = 'sad_prv_id,sad_pr_id,sad_sta_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_artc_departure_scm_partner'
          MasterTable = 'scm_partner'
          MasterFields = 'par_id'
          DetailFields = 'sad_prv_id'
        end
        item
          DisplayName = 'FK_scm_artc_departure_CRM_PRODUCT'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'sad_pr_id'
        end
        item
          DisplayName = 'FK_scm_artc_departure_scm_station'
          MasterTable = 'scm_station'
          MasterFields = 'sta_id'
          DetailFields = 'sad_sta_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_bp_delivery'
      Columns = <
        item
          DisplayName = 'bpd_bof_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_sum_valut'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_description'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_bp_delivery'
      PrimaryKeyFields = 'bpd_bof_id,bpd_pr_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_bp_delivery_offer'
          MasterTable = 'scm_business_offer'
          MasterFields = 'bof_id'
          DetailFields = 'bpd_bof_id'
        end
        item
          DisplayName = 'FK_scm_bp_delivery_product'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'bpd_pr_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCM_supplier_order'
      Columns = <
        item
          DisplayName = 'suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'suo_supplier'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_cod_valut'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_sum_valut'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_accepted'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'suo_description'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_dopnomer'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_snomer'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Urgency_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_id_sclad'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_dg_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_stage_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_plan_start'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_plan_end'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_user_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_createdate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_waiting'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'suo_otmetka'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'suo_plan_surcharge'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'suo_login_name'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCM_supplier_order'
      PrimaryKeyFields = 'suo_id'
      SKeys = <
        item
          DisplayName = 'SCM_supplier_order_supplier'
          Fields = 'suo_supplier'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_so_products'
      Columns = <
        item
          DisplayName = 'sop_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_sum_valut'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_ball'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sop_mark'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_so_products'
      PrimaryKeyFields = 'sop_suo_id,sop_pr_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_so_products_order'
          MasterTable = 'SCM_supplier_order'
          MasterFields = 'suo_id'
          DetailFields = 'sop_suo_id'
        end
        item
          DisplayName = 'FK_scm_so_products_product'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'sop_pr_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_bo_ordered'
      Columns = <
        item
          DisplayName = 'bpo_bof_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpo_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpo_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpo_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_bo_ordered'
      PrimaryKeyFields = 'bpo_bof_id,bpo_suo_id,bpo_pr_id'
      SKeys = <
        item
          DisplayName = 'scm_bo_ordered_order'
          Fields = 'bpo_suo_id,bpo_pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_bo_ordered_bp_delivery'
          MasterTable = 'scm_bp_delivery'
          MasterFields = 'bpd_bof_id,bpd_pr_id'
          DetailFields = 'bpo_bof_id,bpo_pr_id'
        end
        item
          DisplayName = 'FK_scm_bo_ordered_so_products'
          MasterTable = 'scm_so_products'
          MasterFields = 'sop_suo_id,sop_pr_id'
          DetailFields = 'bpo_suo_id,bpo_pr_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_so_accepted'
      Columns = <
        item
          DisplayName = 'soa_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soa_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soa_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soa_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soa_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soa_sum_valut'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soa_pf_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_so_accepted'
      PrimaryKeyFields = 'soa_suo_id,soa_pr_id,soa_deliverydate'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_so_accepted_so_products'
          MasterTable = 'scm_so_products'
          MasterFields = 'sop_suo_id,sop_pr_id'
          DetailFields = 'soa_suo_id,soa_pr_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_bo_accepted'
      Columns = <
        item
          DisplayName = 'boa_bof_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'boa_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'boa_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'boa_soa_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'boa_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_bo_accepted'
      PrimaryKeyFields = 'boa_pr_id,boa_suo_id,boa_bof_id,boa_soa_deliverydate'
      SKeys = <
        item
          DisplayName = 'scm_bo_accepted_offer'
          Fields = 'boa_bof_id,boa_pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_bo_accepted_bp_delivery'
          MasterTable = 'scm_bp_delivery'
          MasterFields = 'bpd_bof_id,bpd_pr_id'
          DetailFields = 'boa_bof_id,boa_pr_id'
        end
        item
          DisplayName = 'FK_scm_bo_accepted_so_accepted'
          MasterTable = 'scm_so_accepted'
          MasterFields = 'soa_suo_id,soa_pr_id,soa_deliverydate'
          DetailFields = 'boa_suo_id,boa_pr_id,boa_soa_deliverydate'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_waybill'
      Columns = <
        item
          DisplayName = 'swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'wb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'wb_number'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_departure_platform'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_arrival_platform'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_car_id'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_car_doc_id'
          PhisicalType = 'varchar'
          DataLength = 10
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_plan_arrival_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_arrival_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_delivery_condition'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_transport_tariff'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_department'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_createdate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_stepname'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_stepdate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_consignor'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_dopnomer'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'swb_snomer'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_waybill'
      PrimaryKeyFields = 'swb_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_delivery'
      Columns = <
        item
          DisplayName = 'sde_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'dl_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'dl_name'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'dl_arrival'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'dl_stage'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'dl_stage_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'wb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_supplier'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_currency'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_invoice_num'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_invoice_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_dg_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_stage_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_id_sclad'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_complited'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'sde_unic'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_weightb'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_boxes'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_tarif'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_srt_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_createdate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sde_user_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_delivery'
      PrimaryKeyFields = 'sde_id'
      SKeys = <
        item
          DisplayName = 'scm_delivery_swb'
          Fields = 'sde_swb_id'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_offer_invoice'
      Columns = <
        item
          DisplayName = 'soi_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_sde_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_bof_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_soa_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_sdp_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_sdp_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_offer_invoice'
      PrimaryKeyFields = 
        'soi_pr_id,soi_swb_id,soi_sde_id,soi_bof_id,soi_suo_id,soi_soa_de' +
        'liverydate,soi_sdp_pr_id'
      SKeys = <
        item
          DisplayName = 'scm_offer_invoice_sdp'
          Fields = 'soi_sde_id,soi_swb_id,soi_sdp_pr_id'
          Options = []
        end
        item
          DisplayName = 'scm_offer_invoice_offer'
          Fields = 'soi_bof_id,soi_pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_offer_invoice_bp_delivery'
          MasterTable = 'scm_bp_delivery'
          MasterFields = 'bpd_bof_id,bpd_pr_id'
          DetailFields = 'soi_bof_id,soi_pr_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCM_TOMOVE'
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
          DisplayName = 'oi_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'RECNO'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_sde_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_sdp_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_bof_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'soi_soa_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCM_TOMOVE'
      PrimaryKeyFields = 'tm_id'
      SKeys = <
        item
          DisplayName = 'SCM_TOMOVE_RECNO'
          Fields = 'RECNO'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_deliveredProduct'
      Columns = <
        item
          DisplayName = 'sdp_sde_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_amount2'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_sum_val'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_certnum'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_certdate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_certorg'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_weight'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdp_volume'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_deliveredProduct'
      PrimaryKeyFields = 'sdp_sde_id,sdp_pr_id,sdp_swb_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_order_invoice'
      Columns = <
        item
          DisplayName = 'sdi_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_suo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_soa_deliverydate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_sde_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_sdp_pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sdi_sdp_amount'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_order_invoice'
      PrimaryKeyFields = 
        'sdi_pr_id,sdi_suo_id,sdi_soa_deliverydate,sdi_sde_id,sdi_swb_id,' +
        'sdi_sdp_pr_id'
      SKeys = <
        item
          DisplayName = 'scm_order_invoice_sdp'
          Fields = 'sdi_sde_id,sdi_swb_id,sdi_sdp_pr_id'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_route'
      Columns = <
        item
          DisplayName = 'srt_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'srt_unic'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_transport'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_transporter'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_agent'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_departure'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_arrival'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_departure_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_plan_arrival_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_arrival_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_currency'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_weightb'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srt_user_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_route'
      PrimaryKeyFields = 'srt_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_routedelivery'
      Columns = <
        item
          DisplayName = 'srd_sde_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srd_swb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'srd_srt_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_routedelivery'
      PrimaryKeyFields = 'srd_sde_id,srd_swb_id,srd_srt_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_routedelivery_scm_route'
          MasterTable = 'scm_route'
          MasterFields = 'srt_id'
          DetailFields = 'srd_srt_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_transportinfo'
      Columns = <
        item
          DisplayName = 'tri_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'tri_description'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_transportinfo'
      PrimaryKeyFields = 'tri_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_agentinfo'
      Columns = <
        item
          DisplayName = 'agi_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'agi_description'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_agentinfo'
      PrimaryKeyFields = 'agi_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'SCM_NUMBER_COUNTER'
      Columns = <
        item
          DisplayName = 'snc_table'
          PhisicalType = 'varchar'
          DataLength = 40
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'snc_last'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCM_NUMBER_COUNTER'
      PrimaryKeyFields = 'snc_table'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'SCM_Library_Urgency'
      Columns = <
        item
          DisplayName = 'Urgency_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'Name'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Priority'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCM_Library_Urgency'
      PrimaryKeyFields = 'Urgency_ID'
      SKeys = <
        item
          DisplayName = 'SCM_Library_Urgency_Name'
          Fields = 'Name'
          Options = [io_Unique]
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_phrases'
      Columns = <
        item
          DisplayName = 'sph_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'sph_catalog_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sph_phrase'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_phrases'
      PrimaryKeyFields = 'sph_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_business_offer'
      Columns = <
        item
          DisplayName = 'bof_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'bof_person'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_cod_valut'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_sum_valut'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_description'
          PhisicalType = 'varchar'
          DataLength = 100
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_dopnomer'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_snomer'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'Urgency_ID'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_plan_start'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_plan_end'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_createdate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_user_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_accepted'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'bof_otmetka'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = True
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'bof_stage_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_schet_num'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_schet_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bof_schet_dop_num'
          PhisicalType = 'varchar'
          DataLength = 5
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_business_offer'
      PrimaryKeyFields = 'bof_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_proforma'
      Columns = <
        item
          DisplayName = 'pf_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'pf_snomer'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pf_dopnomer'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pf_supplier'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pf_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'pf_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pf_cod_valut'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pf_plan_oplat'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pf_surcharge'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'pf_user_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_proforma'
      PrimaryKeyFields = 'pf_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_payshedule'
      Columns = <
        item
          DisplayName = 'sps_pf_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sps_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'sps_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'sps_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_payshedule'
      PrimaryKeyFields = 'sps_pf_id,sps_date'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_payshedule_proforma'
          MasterTable = 'scm_proforma'
          MasterFields = 'pf_id'
          DetailFields = 'sps_pf_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_payments'
      Columns = <
        item
          DisplayName = 'spm_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'spm_payer'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_recipient'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_cod_valut'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_sum2'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_cod_valut2'
          PhisicalType = 'varchar'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_inum'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_snum'
          PhisicalType = 'varchar'
          DataLength = 50
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_nal'
          PhisicalType = 'bit'
          DataLength = 1
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end
        item
          DisplayName = 'spm_updatedate'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_user_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spm_unicum_plt'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_payments'
      PrimaryKeyFields = 'spm_id'
      SKeys = <>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end
    item
      DisplayName = 'scm_pfpayment'
      Columns = <
        item
          DisplayName = 'spp_spm_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spp_pf_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'spp_sum'
          PhisicalType = 'bigint'
          DataLength = 8
          AllowNull = False
          Identity = False
          DefValue = '0'
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_pfpayment'
      PrimaryKeyFields = 'spp_spm_id,spp_pf_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_pfpayment_payment'
          MasterTable = 'scm_payments'
          MasterFields = 'spm_id'
          DetailFields = 'spp_spm_id'
        end
        item
          DisplayName = 'FK_scm_pfpayment_proforma'
          MasterTable = 'scm_proforma'
          MasterFields = 'pf_id'
          DetailFields = 'spp_pf_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrProcedures
    end>
  Procedures = <>
  Triggers = <>
  Commands = <>
  MaxOUType = 0
end
