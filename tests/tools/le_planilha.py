#!/usr/bin/python3
"""Reads a workbook with an independent reader and prints what it read as JSON.

The format is told by the file's first bytes, not by its name: xlrd reads the Excel 97-2003 compound
document, openpyxl the Office Open XML package. Run with Debian's /usr/bin/python3, which has both.

    le_planilha.py ARQUIVO [--resumo]

--resumo prints the first two rows and the last one instead of every row (for very large sheets).
"""
import io
import json
import sys


def sem_vazias_no_fim(celulas):
    # both readers fill a row up to the sheet's last column
    while celulas and celulas[-1]["tipo"] == "vazia":
        celulas.pop()
    return celulas


def celula_xls(book, sheet, r, c):
    import xlrd
    cell = sheet.cell(r, c)
    fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return {"tipo": "vazia"}
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return {"tipo": "texto", "valor": cell.value}
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return {"tipo": "numero", "valor": cell.value, "formato": fmt}
    if cell.ctype == xlrd.XL_CELL_DATE:
        data = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
        return {"tipo": "data", "valor": data.isoformat(), "numero": cell.value, "formato": fmt}
    return {"tipo": "outro:%d" % cell.ctype, "valor": str(cell.value)}


def estrutura_xls(caminho, textos):
    """Checks what xlrd does not read but Excel relies on: record sizes, the INDEX and DBCELL records
    that locate each block of rows, the EXTSST pointers into the shared strings (textos: the shared
    strings as xlrd read them), the count of string cells. Returns complaints."""
    import struct
    from xlrd import compdoc
    with open(caminho, "rb") as f:
        fluxo = bytes(compdoc.CompDoc(f.read(), logfile=io.StringIO()).get_named_stream("Workbook"))
    registros, pos = {}, 0
    ordem = []
    while pos + 4 <= len(fluxo):
        tipo, tam = struct.unpack_from("<HH", fluxo, pos)
        if tipo == 0 and tam == 0:
            break  # padding after the last EOF
        registros[pos] = (tipo, tam)
        ordem.append((pos, tipo, tam))
        pos += 4 + tam
    queixas = []
    for pos, tipo, tam in ordem:
        if tam > 8224:
            queixas.append("record 0x%04X at %d has %d bytes" % (tipo, pos, tam))
    for pos, tipo, tam in ordem:
        if tipo == 0x020B:  # INDEX
            ib_xf = struct.unpack_from("<I", fluxo, pos + 16)[0]
            if registros.get(ib_xf, (0,))[0] != 0x0055:
                queixas.append("INDEX does not point at DEFCOLWIDTH")
            for i in range((tam - 16) // 4):
                db = struct.unpack_from("<I", fluxo, pos + 20 + 4 * i)[0]
                queixas += verifica_dbcell(fluxo, registros, db)
        if tipo == 0x00FF:  # EXTSST
            por_bloco = struct.unpack_from("<H", fluxo, pos + 4)[0]
            for i in range((tam - 2) // 8):
                ib, cb = struct.unpack_from("<IH", fluxo, pos + 6 + 8 * i)
                inicio = registros.get(ib - cb, (0,))[0]
                cch, flags = struct.unpack_from("<HB", fluxo, ib)
                texto = textos[i * por_bloco]
                largura = 2 if flags & 1 else 1
                fim = min(ib + 3 + cch * largura, ib - cb + 4 + registros.get(ib - cb, (0, 0))[1])
                lido = fluxo[ib + 3:fim].decode("utf-16-le" if flags & 1 else "latin-1")
                if inicio not in (0x00FC, 0x003C) or cch != len(texto) or not texto.startswith(lido):
                    queixas.append("EXTSST entry %d does not point at string %d" % (i, i * por_bloco))
        if tipo == 0x00FC:  # SST: references to strings, one per LABELSST
            total = struct.unpack_from("<I", fluxo, pos + 4)[0]
            celulas = sum(1 for _, t, _ in ordem if t == 0x00FD)
            if total != celulas:
                queixas.append("SST counts %d references, the sheet has %d" % (total, celulas))
    return queixas


def verifica_dbcell(fluxo, registros, db):
    import struct
    tipo, tam = registros.get(db, (None, 0))
    if tipo != 0x00D7:
        return ["INDEX points at 0x%X, not at a DBCELL" % db]
    primeira = db - struct.unpack_from("<I", fluxo, db + 4)[0]
    linhas, pos = [], primeira
    for _ in range((tam - 4) // 2):
        if registros.get(pos, (None,))[0] != 0x0208:
            return ["DBCELL at 0x%X: no ROW record at 0x%X" % (db, pos)]
        linhas.append(struct.unpack_from("<H", fluxo, pos + 4)[0])
        pos += 4 + registros[pos][1]
    celula = primeira + 20
    for i, desvio in enumerate(struct.unpack_from("<%dH" % len(linhas), fluxo, db + 8)):
        celula += desvio
        if celula not in registros or struct.unpack_from("<H", fluxo, celula + 4)[0] != linhas[i]:
            return ["DBCELL at 0x%X: offset of row %d wrong" % (db, linhas[i])]
    return []


def le_xls(caminho):
    import xlrd
    log = io.StringIO()
    # on demand: the shared strings stay loaded for the structure check
    book = xlrd.open_workbook(caminho, formatting_info=True, logfile=log, verbosity=0, on_demand=True)
    for queixa in estrutura_xls(caminho, book._sharedstrings):
        log.write(queixa + "\n")
    sheet = book.sheet_by_index(0)
    ler = lambda r: sem_vazias_no_fim([celula_xls(book, sheet, r, c) for c in range(sheet.row_len(r))])
    larguras = {str(c): info.width / 256 for c, info in sheet.colinfo_map.items()}
    return {
        "abas": book.sheet_names(),
        "avisos": log.getvalue(),
        "linhas": sheet.nrows,
        "colunas": sheet.ncols,
        "larguras": larguras,
    }, ler, sheet.nrows


def celula_xlsx(cell):
    import datetime
    if cell.value is None:
        return {"tipo": "vazia"}
    if isinstance(cell.value, datetime.datetime):
        return {"tipo": "data", "valor": cell.value.isoformat(), "formato": cell.number_format}
    if isinstance(cell.value, str):
        return {"tipo": "texto", "valor": cell.value}
    if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
        return {"tipo": "numero", "valor": cell.value, "formato": cell.number_format}
    return {"tipo": "outro:" + type(cell.value).__name__, "valor": str(cell.value)}


def le_xlsx(caminho):
    import openpyxl
    from openpyxl.utils import column_index_from_string
    book = openpyxl.load_workbook(caminho)
    sheet = book.worksheets[0]
    # an empty sheet still reports one row and one column
    vazia = sheet.max_row == 1 and sheet.max_column == 1 and sheet.cell(1, 1).value is None
    linhas = 0 if vazia else sheet.max_row
    colunas = 0 if vazia else sheet.max_column

    ler = lambda r: sem_vazias_no_fim([celula_xlsx(sheet.cell(r + 1, c + 1)) for c in range(colunas)])

    larguras = {}
    for letra, dim in sheet.column_dimensions.items():
        if dim.customWidth and dim.width:
            for c in range(dim.min or column_index_from_string(letra), (dim.max or dim.min or 0) + 1):
                larguras[str(c - 1)] = dim.width
    return {
        "abas": book.sheetnames,
        "avisos": "",
        "linhas": linhas,
        "colunas": colunas,
        "larguras": larguras,
    }, ler, linhas


def main():
    caminho = sys.argv[1]
    resumo = "--resumo" in sys.argv[2:]
    with open(caminho, "rb") as f:
        assinatura = f.read(8)
    if assinatura == b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
        formato, (saida, ler, n) = "xls", le_xls(caminho)
    elif assinatura[:4] == b"PK\x03\x04":
        formato, (saida, ler, n) = "xlsx", le_xlsx(caminho)
    else:
        raise SystemExit("not a workbook: %r" % assinatura)
    saida["formato"] = formato
    if resumo:
        saida["celulas"] = [ler(r) for r in range(min(n, 2))]
        saida["ultima"] = ler(n - 1) if n else []
    else:
        saida["celulas"] = [ler(r) for r in range(n)]
    json.dump(saida, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
