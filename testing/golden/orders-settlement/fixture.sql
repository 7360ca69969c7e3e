-- ПОСТ: received 100 and paid 30 before December, in December paid 40 on
-- the first day, billed 60 + 5, received 50 on the last day, paid again in
-- January, and 7 USD received. ВТОР: billed 20 in November, a recorded debt
-- of 10 (5 USD), order 1001 confirmed 10 for 100.00 of which 4 invoiced.
-- Amounts of the SCM_ tables in ten-thousandths, the logistics ones plain.
INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Насос')
INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG, DOLGVALUT, VALUTA) VALUES ('ПОСТ', 'Поставщик 1', 0, 0, NULL), ('ВТОР', 'Поставщик 2', 10, 5, 'USD'), ('НАШ', 'Наша фирма', 0, 0, NULL)
INSERT INTO scm_partner (par_id, par_nuser) VALUES (3, 'ПОСТ'), (4, 'ВТОР'), (9, 'НАШ')
INSERT INTO scm_waybill (swb_id, swb_department) VALUES (701, '2026-11-18')
INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_currency, sde_invoice_num, sde_invoice_date, sde_complited) VALUES (801, 701, 3, '', 'INV-801', '2026-11-20', TRUE), (802, 701, 3, NULL, 'INV-802', '2026-12-31', FALSE), (803, 701, 3, 'USD', 'INV-803', '2026-12-05', FALSE), (804, 701, 4, '', 'INV-804', '2027-01-05', FALSE)
INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val) VALUES (801, 1, 701, 10, 100, 0), (802, 1, 701, 5, 50, 0), (803, 1, 701, 1, 700, 7), (804, 1, 701, 4, 40, 0)
INSERT INTO scm_payments (spm_id, spm_payer, spm_recipient, spm_date, spm_sum, spm_cod_valut, spm_sum2, spm_cod_valut2, spm_inum, spm_snum, spm_nal) VALUES (901, 9, 3, '2026-11-25', 300000, '', 300000, '', 11, 'А', FALSE), (902, 9, 3, '2026-12-01', 400000, '', 400000, NULL, 12, '', FALSE), (903, 9, 3, '2027-01-01', 100000, '', 100000, '', 13, '', FALSE)
INSERT INTO scm_proforma (pf_id, pf_snomer, pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut, pf_surcharge) VALUES (951, 'Б', 5, 3, 600000, '2026-12-10', '', 50000), (952, '', 6, 4, 200000, '2026-11-01', '', 0)
INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut, suo_dopnomer, suo_snomer) VALUES (1001, 4, '2026-12-15', '', 2, 'в')
INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1001, 1, 100000)
INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut) VALUES (1001, 1, '2026-12-20', 100000, 1000000, 0)
INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id, sdi_amount, sdi_sdp_amount) VALUES (1, 1001, '2026-12-20', 804, 701, 1, 40000, 40000)
