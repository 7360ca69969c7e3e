#!/usr/bin/env python3
"""The rows each CRM report must show over fixture.json, for every case of
cases.json, computed from the fixture's rows by what the reports mean (never
by their statements), written beside it as <window>/<case>.txt.

Run it after changing the fixture or the cases, then review the diff:
    python3 testing/golden/crm_reports/expected.py
"""
import json
import os
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = HERE

FIGURES = {
    'TfRepAnalizBaseParamProdaj': {'Dohod', 'Cost', 'Level_Cost', 'Marga', 'RentabVal'},
    'TfRepTovarReservSalesPay': {'Reserv_kolc', 'Reserv', 'Sales_kolc', 'Sales', 'Pay_kolc', 'Pay'},
    'TfRepNacenVagoda': {'Reserv_kolc', 'Reserv', 'Sales_kolc', 'Sales', 'Cost', 'Marga', 'Nacenka', 'Skidka', 'Sales_R',
                         'Take_Marga', 'NotTake_Marga'},
    'TfRepOplataOtgruzkaPlanFakt': {'Reserv', 'Sales', 'Level_Sales', 'Pay_Sklad', 'Pay_CRM_plan', 'Pay_CRM_fact',
                                    'Pay_Itog_fact', 'Level_Pay'},
    'TfRepManagerContacts': set(),
    'TfRepKolContacts': set(),
}


def load():
    fx = json.load(open(os.path.join(HERE, 'fixture.json'), encoding='utf-8'))
    db = {}
    for t in fx['tables']:
        db[t['table'].upper()] = [{c.upper(): v for c, v in zip(t['columns'], r)} for r in t['rows']]
    return db


DB = load()


def rows(table):
    return DB.get(table, [])


def dmy(stamp):
    return None if stamp is None else '%s.%s.%s' % (stamp[8:10], stamp[5:7], stamp[0:4])


def label(c):
    num = 'б/н' if c['DG_NUMBER'] is None else str(c['DG_NUMBER'])
    return 'Договор № %s-%s от %s' % (num, c['DG_DOPNUMBER'] or '', dmy(c['DG_DATE']))


PARTNERS = {p['N_USER']: p for p in rows('_PARTNER')}
CRM_ORGS = {p['PL_N_USER'] for p in rows('CRM_PARTNER_LINKS')}


def contracts_of_org(org):
    """The contracts linked to an organisation the CRM knows."""
    if org not in CRM_ORGS or org not in PARTNERS:
        return []
    ids = [l['DL_DG_ID'] for l in rows('CRM_DOGOVOR_LINKS') if l['DL_PL_N_USER'] == org]
    return [c for c in rows('CRM_DOGOVORS') if c['DG_ID'] in ids]


def registered(createdate, family, kind, org):
    """The contracts of Org for which the warehouse document is registered."""
    out = []
    for c in contracts_of_org(org):
        for ds in rows('CRM_DOGOVOR_SCLDOC'):
            if (ds['DS_TYPE'] == kind and ds['DS_CREATEDATE'] == createdate and ds['DS_FAMILY'] == family
                    and ds['DS_DG_NUMBER'] is not None and ds['DS_DG_NUMBER'] == c['DG_NUMBER']
                    and (ds['DS_DG_DOPNUMBER'] or '') == (c['DG_DOPNUMBER'] or '')):
                out.append(c)
    return out


def doc_of(line):
    return next(n for n in rows('SCL_NAKL') if n['UNICUM_NUM'] == line['UNICUM_NUM'])


def goods_name(line):
    for a in rows('SCL_ARTC'):
        if a['COD_ARTIC'] == line['NAME_PREDM'] and a['ID_SCLAD'] == line['ID_SCLAD']:
            return a['NAME_ARTIC']
    return None


def v(x):
    return 0 if x is None else x


class Money:
    def __init__(self, currency, taxes):
        self.currency = currency
        self.taxes = taxes

    def cur(self, code):
        return (code if code is not None else 'Нет') if self.currency else 'руб.'

    def line(self, m):
        if self.currency:
            s = v(m['SUM_VALUT'])
            if self.taxes:
                s -= abs(v(m.get('NALOGVALUT'))) + abs(v(m.get('NAL_PR_VAL')))
        else:
            s = v(m['SUM_PREDM'])
            if self.taxes:
                s -= abs(v(m.get('NALOGMONEY'))) + abs(v(m.get('NAL_PR_RUB')))
        return s

    def cost(self, m):
        return v(m['SUM_UCVAL'] if self.currency else m['SUM_UCHET'])

    def payment(self, p):
        if self.currency:
            return v(p['SUMVAL_POR']) - (abs(v(p['NALOGVALUT'])) if self.taxes else 0)
        return v(p['SUM_POR']) - (abs(v(p['NALOG_POR'])) if self.taxes else 0)


def warehouse_lines(types, returns, need_goods):
    """(line, document, contract, sign) of the lines registered for a contract (kind 1)."""
    out = []
    for m in rows('SCL_MOVE'):
        n = doc_of(m)
        t = n['TYPE_DOC']
        if t == 'П':
            if not (returns and n['VOZVRAT_PR']):
                continue
        elif t not in types:
            continue
        if need_goods and goods_name(m) is None:
            continue
        for c in registered(n['CREATEDATE'], n['FAMILY'], 1, m['ORG_PREDM']):
            out.append((m, n, c, -1 if t == 'П' else 1))
    return out


def div(a, b):
    return a / (b if b != 0 else 1)


def sort_rows(rs, keys):
    """Keys: (column, descending). Fails on rows the keys do not tell apart."""
    for col, desc in reversed(keys):
        rs.sort(key=lambda r: (r[col] is not None, r[col] if r[col] is not None else 0), reverse=desc)
    for a, b in zip(rs, rs[1:]):
        if all(a[c] == b[c] for c, _ in keys):
            raise SystemExit('tie in the ordering: %r / %r' % (a, b))
    return rs


# --- the sales analysis --------------------------------------------------------

def sales(case):
    money = Money(case.get('rValuta', 0) == 1, case.get('cbNal', False))
    lines = warehouse_lines({'Р'}, False, False)
    groups = defaultdict(lambda: [0.0, 0.0, []])

    def add(key, m, c):
        g = groups[key]
        g[0] += money.line(m)
        g[1] += money.cost(m)
        g[2].append(PARTNERS[m['ORG_PREDM']]['NAME_USER'])

    grouping = case.get('rGroupBy', 0)
    for m, n, c, _ in lines:
        cur = money.cur(m['COD_VALUT'])
        name = PARTNERS[m['ORG_PREDM']]['NAME_USER']
        if grouping in (0, 1):
            add(('org', cur, name), m, c)
        if grouping in (0, 2):
            add(('contract', cur, label(c)), m, c)
        add(('total', cur), m, c)
    out = []
    for key, (r, cst, names) in groups.items():
        row = {'Valuta': key[1], 'Dohod': r, 'Cost': cst, 'Level_Cost': div(cst * 100, r), 'Marga': r - cst,
               'RentabVal': div((r - cst) * 100, r)}
        if key[0] == 'org':
            row.update(Dogovor=key[2] + ', в том числе:', Organization=key[2], level_1=0, level_2=1)
        elif key[0] == 'contract':
            row.update(Dogovor=key[2], Organization=max(names), level_1=1, level_2=1)
        else:
            row.update(Dogovor='Всего:', Organization=None, level_1=0, level_2=2)
        if all(row[f] != 0 for f in ('Dohod', 'Cost', 'Level_Cost', 'Marga', 'RentabVal')):
            out.append(row)
    desc = case.get('rOrderDesc', 0) == 1
    order = case.get('rOrderBy', 0)
    if grouping == 0:
        order = 0
    if order == 0:
        keys = [('level_2', False), ('Organization', desc), ('level_1', False), ('Dogovor', desc)]
    else:
        keys = [('level_2', False), (['', 'Dohod', 'Cost', 'Level_Cost', 'Marga', 'RentabVal'][order], desc)]
    keys.append(('Valuta', False))
    return ['Dogovor', 'Valuta', 'Dohod', 'Cost', 'Level_Cost', 'Marga', 'RentabVal', 'Organization', 'level_1', 'level_2'], \
        sort_rows(out, keys)


# --- goods ordered, shipped, paid; mark-ups --------------------------------------

def goods(case, paid):
    money = Money(case.get('rValuta', 0) == 1, case.get('cbNal', False))
    base = []  # entries: keys and figures of one shipped or ordered group
    # Shipped, grouped as the warehouse gives them (for the mean mark-up).
    t1 = defaultdict(lambda: defaultdict(float))
    t1n = defaultdict(list)
    for m, n, c, sign in warehouse_lines({'Р'}, paid, True):
        org = PARTNERS[m['ORG_PREDM']]['NAME_USER']
        key = (org, label(c), money.cur(m['COD_VALUT']), m['NAME_PREDM'], goods_name(m))
        g = t1[key]
        g['Sales_kolc'] += sign * v(m['KOLC_PREDM'])
        g['Sales'] += sign * money.line(m)
        if paid:
            tps = defaultdict(lambda: [0.0, 0.0])
            for pm in rows('SCL_PMOV'):
                if pm['UNICUM_NUM'] == m['UNICUM_NUM'] and pm['NAME_PREDM'] == m['NAME_PREDM']:
                    tp = tps[pm['COD_VALUT']]
                    tp[0] += v(pm['KOLC_PREDM'])
                    tp[1] += money.line(pm)
            assert len(tps) <= 1, 'the fixture pays a line in one currency'
            for k, s in tps.values():
                g['Pay_kolc'] += sign * k
                g['Pay'] += sign * s
        else:
            g['Cost'] += money.cost(m)
            if m['NACENKA'] is not None:
                t1n[key].append(m['NACENKA'])
    for key, g in t1.items():
        e = {'keys': key[:4], 'NameS': key[4], 'NameO': None}
        e.update(g)
        if not paid:
            nac = t1n[key]
            mean = sum(nac) / (len(nac) or 1)
            e['N'] = mean if mean >= 0 else 0
            e['S'] = mean if mean < 0 else 0
        base.append(e)
    # Ordered: the stages' goods, and the bills when asked.
    t3 = defaultdict(lambda: [0.0, 0.0])
    for tv in rows('CRM_TVR'):
        st = next(s for s in rows('CRM_STAGE') if s['ST_ID'] == tv['TV_ST_ID'])
        pr = next(p for p in rows('CRM_PRODUCT') if p['PR_ID'] == tv['TV_PR_ID'])
        for org in CRM_ORGS:
            for c in contracts_of_org(org):
                if c['DG_ID'] != st['ST_DG_ID']:
                    continue
                T = v(tv['TV_SUM_VAL'] if money.currency else tv['TV_SUM_RUB'])
                key = (PARTNERS[org]['NAME_USER'], label(c), money.cur(tv['TV_CODVALUT']), pr['PR_ARTICUL'], pr['PR_NAME'])
                t3[key][0] += v(tv['TV_KOLVO'])
                t3[key][1] += T
    if case.get('cbZakaz', False):
        for m, n, c, _ in warehouse_lines({'С'}, False, True):
            key = (PARTNERS[m['ORG_PREDM']]['NAME_USER'], label(c), money.cur(m['COD_VALUT']), m['NAME_PREDM'], goods_name(m))
            t3[key][0] += v(m['KOLC_PREDM'])
            t3[key][1] += money.line(m)
    for key, (k, s) in t3.items():
        base.append({'keys': key[:4], 'NameS': None, 'NameO': key[4], 'Reserv_kolc': k, 'Reserv': s})
    kinds = {0: 1, 1: 2, 2: 4, 3: 3, 4: 5, 5: 6, 6: 7}[case.get('rGroupBy', 0)]
    groups = defaultdict(list)
    for e in base:
        org, dog, cur, art = e['keys']
        if kinds & 1:
            groups[('goods', org, dog, cur, art)].append(e)
        if kinds & 2:
            groups[('contract', org, dog, cur, '')].append(e)
        if kinds & 4:
            groups[('org', org, '', cur, '')].append(e)
        groups[('total', 'Всего:', '', cur, '')].append(e)
    out = []
    for key, es in groups.items():
        s = lambda f: sum(e.get(f, 0) for e in es)
        if key[0] == 'goods':
            shipped = [e['NameS'] for e in es if e['NameS'] is not None]
            name = max(shipped) if shipped else max(e['NameO'] for e in es if e['NameO'] is not None)
        else:
            name = ''
        row = {'Partner_Name': key[1], 'Dogovor': key[2], 'Valuta': key[3], 'Tovar_Artic': key[4], 'Tovar_Name': name,
               'Reserv_kolc': s('Reserv_kolc'), 'Reserv': s('Reserv'), 'Sales_kolc': s('Sales_kolc'), 'Sales': s('Sales'),
               'level_1': 1 if key[0] == 'total' else 0}
        if paid:
            row.update(Pay_kolc=s('Pay_kolc'), Pay=s('Pay'))
            keep = row['Reserv'] != 0 or row['Sales'] != 0 or row['Pay'] != 0
        else:
            N, S, sales_ = s('N'), s('S'), s('Sales')
            row.update(Cost=s('Cost'), Marga=sales_ - s('Cost'), Nacenka=N, Skidka=S, Sales_R=sales_ * (100 - N + S) / 100,
                       Take_Marga=sales_ * N / 100, NotTake_Marga=sales_ * S / 100)
            keep = row['Reserv'] != 0 or row['Sales'] != 0
        if keep:
            out.append(row)
    grouping = case.get('rGroupBy', 0)
    order = case.get('rOrderBy', 0) if grouping < 3 else 0
    desc = case.get('rOrderDesc', 0) == 1
    measures = ['Reserv', 'Sales', 'Pay'] if paid else ['Reserv', 'Sales', 'Cost', 'Marga', 'Nacenka', 'Skidka', 'Sales_R',
                                                       'Take_Marga', 'NotTake_Marga']
    if order == 0:
        keys = [('level_1', False)] + [(c, desc) for c in ['Partner_Name', 'Dogovor', 'Valuta', 'Tovar_Artic', 'Tovar_Name'] + measures]
    else:
        keys = [('level_1', False), (measures[order - 1], desc)]
    keys.append(('Valuta', False))
    cols = ['Partner_Name', 'Dogovor', 'Valuta', 'Tovar_Artic', 'Tovar_Name', 'Reserv_kolc', 'Reserv', 'Sales_kolc', 'Sales']
    cols += ['Pay_kolc', 'Pay'] if paid else ['Cost', 'Marga', 'Nacenka', 'Skidka', 'Sales_R', 'Take_Marga', 'NotTake_Marga']
    return cols + ['level_1'], sort_rows(out, keys)


# --- plan and fact -------------------------------------------------------------

def plan_fact(case):
    money = Money(case.get('rValuta', 0) == 1, case.get('cbNal', False))
    base = defaultdict(lambda: defaultdict(float))

    def put(org, c, cur, field, value):
        base[(PARTNERS[org]['NAME_USER'], cur, label(c))][field] += value

    for m, n, c, sign in warehouse_lines({'Р'}, True, True):
        put(m['ORG_PREDM'], c, money.cur(m['COD_VALUT']), 'Sales_Sklad', sign * money.line(m))
    if case.get('cbZakaz', False):
        for m, n, c, _ in warehouse_lines({'С'}, False, True):
            put(m['ORG_PREDM'], c, money.cur(m['COD_VALUT']), 'Reserv_CRM', money.line(m))
    for p in rows('SCL_PLAT'):
        for c in registered(p['CREATEDATE'], p['FAMILY'], 3, p['ORG_PREDM']):
            put(p['ORG_PREDM'], c, money.cur(p['COD_VALUT']), 'Pay_Sklad', money.payment(p))
    for org in CRM_ORGS:
        for c in contracts_of_org(org):
            for st in rows('CRM_STAGE'):
                if st['ST_DG_ID'] != c['DG_ID']:
                    continue
                for tv in rows('CRM_TVR'):
                    if tv['TV_ST_ID'] == st['ST_ID']:
                        put(org, c, money.cur(tv['TV_CODVALUT']), 'Reserv_CRM',
                            v(tv['TV_SUM_VAL'] if money.currency else tv['TV_SUM_RUB']))
                for op in rows('CRM_OPLATA'):
                    if op['OP_ST_ID'] == st['ST_ID']:
                        s = v(op['OP_SUM_VALUT'] if money.currency else op['OP_SUM_RUB'])
                        put(org, c, money.cur(op['OP_CODVALUT']), 'Pay_CRM_fact' if op['OP_ISOPL'] else 'Pay_CRM_plan', s)
    fields = ['Sales_Sklad', 'Pay_Sklad', 'Reserv_CRM', 'Pay_CRM_fact', 'Pay_CRM_plan']
    grouping = case.get('rGroupBy', 0)
    groups = defaultdict(list)
    for (org, cur, dog), g in base.items():
        if not any(g[f] != 0 for f in fields):
            continue
        if grouping in (0, 1):
            groups[(org, '', cur, 0)].append(g)
        if grouping in (0, 2):
            groups[(org, dog, cur, 0)].append(g)
        groups[('Всего:', '', cur, 1)].append(g)
    sclad = case.get('cbSclad', False)
    out = []
    for (org, dog, cur, lvl), gs in groups.items():
        s = lambda f: sum(g[f] for g in gs)
        itog = s('Pay_CRM_fact') + (s('Pay_Sklad') if sclad else 0)
        out.append({'Partner_Name': org, 'Dogovor': dog, 'Valuta': cur, 'Reserv': s('Reserv_CRM'), 'Sales': s('Sales_Sklad'),
                    'Level_Sales': div(s('Sales_Sklad') * 100, s('Reserv_CRM')), 'Pay_Sklad': s('Pay_Sklad'),
                    'Pay_CRM_plan': s('Pay_CRM_plan'), 'Pay_CRM_fact': s('Pay_CRM_fact'), 'Pay_Itog_fact': itog,
                    'Level_Pay': div(itog * 100, s('Sales_Sklad')), 'level_1': lvl})
    order = case.get('rOrderBy', 0) if grouping != 0 else 0
    desc = case.get('rOrderDesc', 0) == 1
    cols = ['Partner_Name', 'Dogovor', 'Valuta', 'Reserv', 'Sales', 'Level_Sales', 'Pay_Sklad', 'Pay_CRM_plan', 'Pay_CRM_fact',
            'Pay_Itog_fact', 'Level_Pay']
    if order == 0:
        keys = [('level_1', False)] + [(c, desc) for c in cols]
    else:
        keys = [('level_1', False), (cols[order + 2], desc)]
    keys.append(('Valuta', False))
    return cols + ['level_1'], sort_rows(out, keys)


# --- contacts ------------------------------------------------------------------

def manager_text(u):
    return u['US_NAME'] + ('' if u['US_POSITION'] is None else ' - ' + u['US_POSITION'])


def manager_contacts(case):
    grouping = case.get('rGroupBy', 0)
    kind = case.get('rTypeCont', 0)
    users = {u['US_ID']: u for u in rows('CRM_USERS')}
    f = []
    for mn in rows('CRM_MANAGERS'):
        org = mn['MN_PL_N_USER']
        if org not in CRM_ORGS:
            continue
        for cn in rows('CRM_CONTACTS'):
            if cn['CN_PL_N_USER'] != org:
                continue
            if not any(cu['CU_CN_ID'] == cn['CN_ID'] and cu['CU_US_ID'] == mn['MN_US_ID'] for cu in rows('CRM_CONTACT_USERS')):
                continue
            if (kind == 1 and cn['CN_HISTORY']) or (kind == 2 and not cn['CN_HISTORY']):
                continue
            f.append((users[mn['MN_US_ID']], PARTNERS[org]['NAME_USER'], cn))
    empty = {'Planir': '', 'DataKon': '', 'Purpose': '', 'Descr': '', 'Result': '', 'Note': '', 'Marks': '', 'Inisiator': '',
             'Prioret': '', 'ST_NUMBER': None, 'Contact': '', 'cn_date': None}
    out = {}

    def add(row):
        out[tuple(sorted((k, str(x)) for k, x in row.items()))] = row

    for u, org, cn in f:
        M = manager_text(u)
        if grouping != 1:
            add(dict(empty, Main=M, RECTYPE='M', Manager=M, Organization=''))
        if grouping != 0:
            add(dict(empty, Main=org, RECTYPE='O', Manager='' if grouping == 1 else M, Organization=org))
        st = next((s['ST_NUMBER'] for s in rows('CRM_STAGE') if s['ST_ID'] == cn.get('CN_ST_ID')), None)
        add({'Main': cn.get('CN_CV_VALUE') or '', 'Planir': '' if cn['CN_HISTORY'] else '+', 'DataKon': dmy(cn['CN_DATE']),
             'Purpose': cn.get('CN_PURPOSE') or '', 'Descr': cn.get('CN_DESCR') or '', 'Result': cn.get('CN_RESULT') or '',
             'Note': cn.get('CN_NOTE') or '', 'Marks': cn.get('CN_SPECIAL_MARKS') or '', 'Inisiator': cn.get('CN_IN_VALUE') or '',
             'Prioret': cn.get('CN_PR_VALUE') or '', 'ST_NUMBER': st, 'RECTYPE': 'C', 'Manager': M, 'Organization': org,
             'Contact': ' ', 'cn_date': cn['CN_DATE']})
    desc = case.get('rOrderDesc', 0) == 1
    keys = {0: [('Manager', False)], 1: [('Organization', False)], 2: [('Manager', False), ('Organization', False)]}[grouping]
    keys.append(('Contact', desc))
    order = case.get('rOrderBy', 0)
    if order == 0:
        keys += [(c, desc) for c in ['Planir', 'cn_date', 'Prioret', 'Inisiator', 'Purpose', 'Descr', 'Result', 'Note', 'Marks']]
    else:
        keys.append((['', 'Main', 'Planir', 'cn_date', 'Prioret', 'Inisiator', 'Purpose', 'Descr', 'Note', 'Marks', 'Result'][order], desc))
    keys += [('Main', False), ('Manager', False), ('Organization', False)]
    cols = ['Main', 'Planir', 'DataKon', 'Purpose', 'Descr', 'Result', 'Note', 'Marks', 'Inisiator', 'Prioret', 'ST_NUMBER', 'RECTYPE',
            'Manager', 'Organization', 'Contact']
    return cols, sort_rows(list(out.values()), keys)


def contact_counts(case):
    orders = ['EOK', 'EKO', 'OEK', 'OKE', 'KEO', 'KOE'][case.get('rGroupBy', 0)]
    users = {u['US_ID']: u for u in rows('CRM_USERS')}
    facts = []
    for cn in rows('CRM_CONTACTS'):
        if not cn['CN_HISTORY'] or cn['CN_CREATE_US_ID'] not in users or cn['CN_PL_N_USER'] not in PARTNERS:
            continue
        value = {'E': users[cn['CN_CREATE_US_ID']]['US_NAME'], 'O': PARTNERS[cn['CN_PL_N_USER']]['NAME_USER'],
                 'K': cn.get('CN_CV_VALUE')}
        facts.append(tuple(value[x] for x in orders))
    counts = defaultdict(int)
    for fct in facts:
        for depth in range(4):
            counts[(depth, fct[:depth])] += 1
    out = []
    for (depth, ks), n in counts.items():
        g = list(ks) + [None] * (3 - depth)
        if g[0] is None:
            name = 'Всего '
        elif g[1] is None and g[2] is None:
            name = '    ' + g[0]
        elif g[1] is not None and g[2] is None:
            name = ' ' * 10 + g[1]
        else:
            name = ' ' * 18 + g[2]
        # Sorting: a level summed over comes first, then a NULL value, then the values.
        sk = []
        for i in range(3):
            sk += [0 if i >= depth else (1 if g[i] is None else 2), g[i] or '']
        out.append({'NameS': name[:62], 'NKont': n, 'sort': tuple(sk)})
    out.sort(key=lambda r: r['sort'])
    return ['NameS', 'NKont'], out


REPORTS = {
    'TfRepAnalizBaseParamProdaj': sales,
    'TfRepTovarReservSalesPay': lambda c: goods(c, True),
    'TfRepNacenVagoda': lambda c: goods(c, False),
    'TfRepOplataOtgruzkaPlanFakt': plan_fact,
    'TfRepManagerContacts': manager_contacts,
    'TfRepKolContacts': contact_counts,
}


def cell(window, col, x):
    if x is None:
        return ''
    if col in FIGURES[window]:
        x = 0.0 if abs(x) < 0.005 else x
        return '%.2f' % x
    return str(x)


def main():
    cases = json.load(open(os.path.join(HERE, 'cases.json'), encoding='utf-8'))
    for window, cs in cases.items():
        os.makedirs(os.path.join(OUT, window), exist_ok=True)
        for case in cs:
            cols, rs = REPORTS[window](case)
            text = ''.join('\t'.join(cell(window, c, r[c]) for c in cols) + '\n' for r in rs)
            with open(os.path.join(OUT, window, case['case'] + '.txt'), 'w', encoding='utf-8', newline='\n') as f:
                f.write(text)


if __name__ == '__main__':
    main()
