-- Supplier ПОСТ: orders 501 and 502 of urgency "Срочно", 503 of "Обычно";
-- supplier ВТОР: 504 (marked, its line confirmed with 0) and 505 (not
-- confirmed, of November). Quantities and sums of the SCM_ tables in
-- ten-thousandths, the logistics and warehouse ones plain.
INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Насос'), (2, 'B-2', 'Клапан')
INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик 1'), ('ВТОР', 'Поставщик 2')
INSERT INTO scm_partner (par_id, par_nuser) VALUES (3, 'ПОСТ'), (4, 'ВТОР')
INSERT INTO SCM_Library_Urgency (Urgency_ID, Name, Priority) VALUES (1, 'Срочно', 2), (2, 'Обычно', 1)
INSERT INTO SCM_supplier_order (suo_id, suo_supplier, Urgency_ID, suo_date, suo_cod_valut, suo_sum, suo_sum_valut, suo_waiting, suo_accepted, suo_otmetka, suo_dopnomer, suo_plan_surcharge) VALUES (501, 3, 1, '2026-12-01', '', 10000000, 0, FALSE, TRUE, FALSE, 1, 150000), (502, 3, 1, '2026-12-10', '', 12000000, 0, TRUE, TRUE, FALSE, NULL, NULL), (503, 3, 2, '2026-12-31', 'USD', 6000000, 70000, FALSE, FALSE, FALSE, NULL, NULL), (504, 4, NULL, '2026-12-15', '', 500000, 0, FALSE, FALSE, TRUE, NULL, NULL), (505, 4, NULL, '2026-11-30', '', 200000, 0, FALSE, FALSE, FALSE, NULL, NULL)
INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_sum) VALUES (501, 1, 100000, 10000000), (502, 1, 60000, 7200000), (502, 2, 40000, 4800000), (503, 1, 100000, 6000000), (504, 1, 50000, 500000), (505, 1, 20000, 200000)
-- 501 confirmed whole; 502 6 of 10 for 700.00; 503 6 for 600.00 / 7.00 USD; 504's line with 0.
INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut) VALUES (501, 1, '2026-12-05', 100000, 10000000, 0), (502, 1, '2026-12-20', 60000, 7000000, 0), (503, 1, '2027-01-10', 60000, 6000000, 70000), (504, 1, '2026-12-16', 0, 0, 0)
-- 601 (completed) took 501's 10; 602 (not completed, 2 received) 3 of 502;
-- 603 (completed, delivered product without a quantity) 1 of 504 and 1 of 503.
INSERT INTO scm_waybill (swb_id, swb_department, swb_plan_arrival_date) VALUES (701, '2026-12-06', '2026-12-12'), (702, '2026-12-21', '2027-01-05')
INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_complited) VALUES (601, 701, 3, 'INV-601', TRUE), (602, 702, 3, 'INV-602', FALSE), (603, 702, 4, 'INV-603', TRUE)
INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val) VALUES (601, 1, 701, 10, 1000, 0), (602, 1, 702, 3, 330, 0), (603, 1, 702, 0, 0, 0)
INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id, sdi_amount, sdi_sdp_amount) VALUES (1, 501, '2026-12-05', 601, 701, 1, 100000, 100000), (1, 502, '2026-12-20', 602, 702, 1, 30000, 30000), (1, 504, '2026-12-16', 603, 702, 1, 10000, 10000), (1, 503, '2027-01-10', 603, 702, 1, 10000, 10000)
INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')
INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD) VALUES (1, 1, '2026-12-28', 'П', 1)
INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM) VALUES (90, 1, 1, 'A-1', 1, 2, 220)
INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_suo_id, soi_pr_id) VALUES (90, 602, 1, 702, 502, 1)
