-- Product A-1 of group 10 and B-2 without a group. Quantities of the SCM_
-- tables in ten-thousandths, the logistics and warehouse ones plain.
INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (10, 'Насосы', NULL)
INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, pr_groupid) VALUES (1, 'A-1', 'Насос', 10), (2, 'B-2', 'Клапан', NULL)
INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('РОМ', 'Ромашка'), ('ЛЮП', 'Лютик и партнёры'), ('ПОСТ', 'Поставщик 1'), ('ВТОР', 'Поставщик 2')
INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'РОМ'), (2, 'ЛЮП'), (3, 'ПОСТ'), (4, 'ВТОР')
-- Requests: 101 waits (5 ordered, 3 confirmed, 2 invoiced of 12); 102 of the
-- second customer, on the last day of December; 103 is completed (its 4
-- arrived in a completed delivery) and is left out.
INSERT INTO scm_business_offer (bof_id, bof_person, bof_date, bof_dopnomer, bof_schet_num) VALUES (101, 1, '2026-12-01', 7, 15), (102, 2, '2026-12-31', NULL, NULL), (103, 1, '2026-12-05', NULL, NULL)
INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount, bpd_deliverydate) VALUES (101, 1, 120000, '2027-01-10'), (102, 1, 30000, '2027-01-10'), (103, 1, 40000, '2027-01-10'), (101, 2, 10000, '2027-01-10')
-- Orders: 201 of supplier 1 on 01.12 for 20 (10 free), 202 of supplier 2 on
-- 31.12 for 3, 203 completed: its 4 arrived whole.
INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_dopnomer, suo_cod_valut) VALUES (201, 3, '2026-12-01', 3, ''), (202, 4, '2026-12-31', NULL, ''), (203, 3, '2026-12-05', NULL, '')
INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (201, 1, 200000), (202, 1, 30000), (203, 1, 40000)
INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (101, 201, 1, 50000), (102, 202, 1, 30000)
INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut) VALUES (201, 1, '2026-12-20', 50000, 500000, 0), (203, 1, '2026-12-06', 40000, 400000, 0)
INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount) VALUES (101, 201, 1, '2026-12-20', 30000)
-- Parcel 301 (sent 01.12) carries invoice 401 with 2 of A-1, 1.5 of it
-- received; parcel 302 (sent 31.12) carries the completed invoice 402 with
-- order 203's 4, sent whole: it is not on the way.
INSERT INTO scm_waybill (swb_id, swb_dopnomer, swb_department, swb_plan_arrival_date, swb_car_id, swb_stepname) VALUES (301, 11, '2026-12-01', '2027-01-15', '№ 5512', 'В пути'), (302, NULL, '2026-12-31', '2027-01-02', NULL, NULL)
INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_complited) VALUES (401, 301, 3, 'INV-1', FALSE), (402, 302, 3, 'INV-2', TRUE)
INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val) VALUES (401, 1, 301, 2, 20, 0), (402, 1, 302, 4, 40, 0)
INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id, sdi_amount, sdi_sdp_amount) VALUES (1, 201, '2026-12-20', 401, 301, 1, 20000, 20000), (1, 203, '2026-12-06', 402, 302, 1, 40000, 40000)
INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate, soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 301, 401, 101, 201, '2026-12-20', 1, 20000, 20000), (1, 302, 402, 103, 203, '2026-12-06', 1, 40000, 40000)
INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')
INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD) VALUES (1, 1, '2026-12-25', 'П', 1)
INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM) VALUES (90, 1, 1, 'A-1', 1, 1.5, 15)
INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id, soi_suo_id, soi_pr_id) VALUES (90, 401, 1, 301, 101, 201, 1)
