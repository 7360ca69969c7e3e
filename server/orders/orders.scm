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
      DisplayName = 'SCM_BP_DELIVERY'
      Columns = <
        item
          DisplayName = 'bpd_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'bp_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bpd_amount'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_SCM_BP_DELIVERY'
      PrimaryKeyFields = 'bpd_id'
      SKeys = <
        item
          DisplayName = 'SCM_BP_DELIVERY_bp'
          Fields = 'bp_id,pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCM_BP_DELIVERY_PRODUCT'
          MasterTable = 'CRM_PRODUCT'
          MasterFields = 'pr_id'
          DetailFields = 'pr_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_supplier_order'
      Columns = <
        item
          DisplayName = 'so_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'par_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'so_number'
          PhisicalType = 'varchar'
          DataLength = 20
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'so_ship_plan'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_supplier_order'
      PrimaryKeyFields = 'so_id'
      SKeys = <
        item
          DisplayName = 'scm_supplier_order_par'
          Fields = 'par_id'
          Options = []
        end>
      FKeys = <>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_bo_ordered'
      Columns = <
        item
          DisplayName = 'bo_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'bp_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'so_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'bo_amount'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_bo_ordered'
      PrimaryKeyFields = 'bo_id'
      SKeys = <
        item
          DisplayName = 'scm_bo_ordered_bp'
          Fields = 'bp_id,pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_bo_ordered_order'
          MasterTable = 'scm_supplier_order'
          MasterFields = 'so_id'
          DetailFields = 'so_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_bo_accepted'
      Columns = <
        item
          DisplayName = 'ba_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'bp_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'so_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'ba_amount'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_bo_accepted'
      PrimaryKeyFields = 'ba_id'
      SKeys = <
        item
          DisplayName = 'scm_bo_accepted_bp'
          Fields = 'bp_id,pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_bo_accepted_order'
          MasterTable = 'scm_supplier_order'
          MasterFields = 'so_id'
          DetailFields = 'so_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_waybill'
      Columns = <
        item
          DisplayName = 'wb_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'wb_number'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_waybill'
      PrimaryKeyFields = 'wb_id'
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
          DisplayName = 'dl_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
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
        end>
      PrimaryKeyName = 'PK_scm_delivery'
      PrimaryKeyFields = 'dl_id'
      SKeys = <>
      FKeys = <
        item
          DisplayName = 'FK_scm_delivery_waybill'
          MasterTable = 'scm_waybill'
          MasterFields = 'wb_id'
          DetailFields = 'wb_id'
        end>
      Hide = False
      MaxColNum = 0
      Writers = wrLogins
    end
    item
      DisplayName = 'scm_offer_invoice'
      Columns = <
        item
          DisplayName = 'oi_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = True
          State = suUnmodified
        end
        item
          DisplayName = 'bp_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'pr_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'so_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'oi_amount'
          PhisicalType = 'float'
          DataLength = 8
          AllowNull = False
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'oi_number'
          PhisicalType = 'varchar'
          DataLength = 30
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'oi_date'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'oi_arrival_plan'
          PhisicalType = 'datetime'
          DataLength = 8
          AllowNull = True
          Identity = False
          State = suUnmodified
        end
        item
          DisplayName = 'dl_id'
          PhisicalType = 'int'
          DataLength = 4
          AllowNull = True
          Identity = False
          State = suUnmodified
        end>
      PrimaryKeyName = 'PK_scm_offer_invoice'
      PrimaryKeyFields = 'oi_id'
      SKeys = <
        item
          DisplayName = 'scm_offer_invoice_bp'
          Fields = 'bp_id,pr_id'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_scm_offer_invoice_order'
          MasterTable = 'scm_supplier_order'
          MasterFields = 'so_id'
          DetailFields = 'so_id'
        end
        item
          DisplayName = 'FK_scm_offer_invoice_delivery'
          MasterTable = 'scm_delivery'
          MasterFields = 'dl_id'
          DetailFields = 'dl_id'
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
          DisplayName = 'SCM_TOMOVE_oi'
          Fields = 'oi_id'
          Options = []
        end
        item
          DisplayName = 'SCM_TOMOVE_RECNO'
          Fields = 'RECNO'
          Options = []
        end>
      FKeys = <
        item
          DisplayName = 'FK_SCM_TOMOVE_invoice'
          MasterTable = 'scm_offer_invoice'
          MasterFields = 'oi_id'
          DetailFields = 'oi_id'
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
