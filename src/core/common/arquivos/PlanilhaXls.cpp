// Excel 97-2003 workbook (.xls): a BIFF8 "Workbook" stream inside a compound document. The Visilog
// planner reads its orders and clients from such files. No Debian library writes this format, so the
// workbook is written here. A sheet of this format holds 65,536 rows, and a grid that big must not take
// the workstation's memory: the cell records go to a temporary file beside the workbook as they come, and
// the distinct texts are kept once each, packed as the shared string table stores them. When the
// workbook is saved, the stream is written in its order (the globals with the shared strings, the sheet's
// first records, the cell records copied from the temporary file, the sheet's end), its size known
// beforehand, so the bytes are the same as if the whole stream had been built in memory.
#include "common/arquivos/EscritorPlanilha.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Record types of BIFF8.
enum Registro : quint16 {
    rEOF = 0x000A,
    rCALCCOUNT = 0x000C,
    rCALCMODE = 0x000D,
    rPRECISION = 0x000E,
    rREFMODE = 0x000F,
    rDELTA = 0x0010,
    rITERATION = 0x0011,
    rPROTECT = 0x0012,
    rPASSWORD = 0x0013,
    rWINDOWPROTECT = 0x0019,
    rDATEMODE = 0x0022,
    rPRINTHEADERS = 0x002A,
    rPRINTGRIDLINES = 0x002B,
    rFONT = 0x0031,
    rCONTINUE = 0x003C,
    rWINDOW1 = 0x003D,
    rBACKUP = 0x0040,
    rCODEPAGE = 0x0042,
    rDEFCOLWIDTH = 0x0055,
    rWRITEACCESS = 0x005C,
    rSAVERECALC = 0x005F,
    rCOLINFO = 0x007D,
    rGUTS = 0x0080,
    rWSBOOL = 0x0081,
    rGRIDSET = 0x0082,
    rBOUNDSHEET = 0x0085,
    rHIDEOBJ = 0x008D,
    rMMS = 0x00C1,
    rBOOKBOOL = 0x00DA,
    rXF = 0x00E0,
    rINTERFACEHDR = 0x00E1,
    rINTERFACEEND = 0x00E2,
    rSST = 0x00FC,
    rLABELSST = 0x00FD,
    rEXTSST = 0x00FF,
    rRRTABID = 0x013D,
    rDSF = 0x0161,
    rPROT4REV = 0x01AF,
    rREFRESHALL = 0x01B7,
    rPROT4REVPASS = 0x01BC,
    rDBCELL = 0x00D7,
    rDIMENSIONS = 0x0200,
    rNUMBER = 0x0203,
    rROW = 0x0208,
    rINDEX = 0x020B,
    rDEFAULTROWHEIGHT = 0x0225,
    rWINDOW2 = 0x023E,
    rSTYLE = 0x0293,
    rFORMAT = 0x041E,
    rBOF = 0x0809,
};

// The longest body of a BIFF8 record; longer data goes on in CONTINUE records.
constexpr qsizetype MaximoCorpo = 8224;
// Cells without a number format use the first cell XF, after the 15 style XFs that Excel expects.
constexpr quint16 XfGeral = 15;
// Number formats of the workbook's own are numbered from 164; lower numbers are Excel's built-in ones.
constexpr quint16 PrimeiroFormatoProprio = 164;

// Little-endian body of a record, built field by field.
class Corpo {
public:
    Corpo &u8(quint8 v) {
        m_dados.append(static_cast<char>(v));
        return *this;
    }
    Corpo &u16(quint16 v) { return bytes(qToLittleEndian(v)); }
    Corpo &u32(quint32 v) { return bytes(qToLittleEndian(v)); }
    Corpo &f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bytes(qToLittleEndian(bits));
    }
    Corpo &zeros(qsizetype n) {
        m_dados.append(n, '\0');
        return *this;
    }
    // Characters of a BIFF8 string: one byte each when every character fits in Latin-1 (the
    // "compressed" form), UTF-16LE otherwise.
    Corpo &caracteres(QStringView texto, bool compacto) {
        if (compacto) {
            for (const QChar c : texto)
                m_dados.append(static_cast<char>(c.unicode()));
        } else {
            for (const QChar c : texto)
                u16(c.unicode());
        }
        return *this;
    }
    // XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count).
    Corpo &texto(const QString &t, bool contagemCurta = false) {
        const bool compacto = cabeEmLatin1(t);
        contagemCurta ? u8(static_cast<quint8>(t.size())) : u16(static_cast<quint16>(t.size()));
        u8(compacto ? 0x00 : 0x01);
        return caracteres(t, compacto);
    }
    Corpo &acrescenta(QByteArrayView bytes) {
        m_dados.append(bytes);
        return *this;
    }
    const QByteArray &dados() const { return m_dados; }
    qsizetype tamanho() const { return m_dados.size(); }
    void limpa() { m_dados.clear(); }

    static bool cabeEmLatin1(QStringView t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    }

private:
    template <typename T> Corpo &bytes(T v) {
        m_dados.append(reinterpret_cast<const char *>(&v), sizeof v);
        return *this;
    }
    QByteArray m_dados;
};

void registro(QByteArray &fluxo, quint16 tipo, const Corpo &corpo = Corpo()) {
    const quint16 cabecalho[2] = {qToLittleEndian(tipo),
                                  qToLittleEndian(static_cast<quint16>(corpo.tamanho()))};
    fluxo.append(reinterpret_cast<const char *>(cabecalho), sizeof cabecalho);
    fluxo.append(corpo.dados());
}

Corpo bof(quint16 tipoSubfluxo) {
    // BIFF8 (0x0600); build and year of the Excel 97 that defined the format; lowest version that reads
    // the file: BIFF8.
    return std::move(Corpo().u16(0x0600).u16(tipoSubfluxo).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06));
}

// The shared string table: every distinct text of the sheet once, cells refer to it by number. Its
// record is split in CONTINUE records of at most 8224 bytes; a string header is never split, and
// characters that go on in the next record are preceded by their compression byte again.
//
// A grid of 65,536 rows has hundreds of thousands of distinct texts (order numbers, names, addresses):
// each is kept once, as the bytes the table stores (count, compression byte, characters), one after the
// other in blocks of 1 MiB that never move once written, and found again through an open-addressing index
// of 4-byte entries, instead of a string object and a hash node apiece.
class TabelaTextos {
public:
    quint32 indice(const QString &texto) {
        ++m_referencias;
        codifica(texto);
        const auto hash = static_cast<quint32>(qHashBits(m_rascunho.constData(), m_rascunho.size()));
        if ((m_textos.size() + 1) * 4 > m_indice.size() * 3)
            cresceIndice();
        const size_t mascara = m_indice.size() - 1;
        for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
            const quint32 entrada = m_indice[i];
            if (entrada == 0) {
                const auto novo = static_cast<quint32>(m_textos.size());
                m_textos.push_back({guarda(m_rascunho), hash});
                m_indice[i] = novo + 1;
                return novo;
            }
            if (m_textos[entrada - 1].hash == hash && guardado(entrada - 1) == QByteArrayView(m_rascunho))
                return entrada - 1;
        }
    }

    // Writes SST and its CONTINUE records to `destino`, or only counts their bytes when it is null;
    // `inicio` is where SST starts in the stream. Fills `extsst` with the body of EXTSST and returns the
    // bytes of the records, or -1 when `destino` failed.
    qint64 grava(QIODevice *destino, qint64 inicio, Corpo &extsst) {
        const auto unicos = static_cast<quint32>(m_textos.size());
        // EXTSST points at every `porBloco`-th string so that a reader can jump into the table; at most
        // 128 such pointers (at least 8 strings apart), which keeps EXTSST within one record.
        const quint16 porBloco = static_cast<quint16>(std::max<quint32>(8, (unicos + 127) / 128));
        extsst.limpa();
        extsst.u16(porBloco);

        m_destino = destino;
        m_escritos = 0;
        m_falhou = false;
        m_tipo = rSST;
        m_corpo.limpa();
        m_corpo.u32(m_referencias).u32(unicos);
        for (quint32 i = 0; i < unicos; ++i) {
            const QByteArrayView t = guardado(i);
            const auto caracteres = qFromLittleEndian<quint16>(t.data());
            const auto bandeira = static_cast<quint8>(t.at(2));
            const qsizetype unidade = bandeira ? 2 : 1;
            // header (count and flags) and at least one character in the same record
            if (espaco() < 3 + (caracteres == 0 ? 0 : unidade))
                fechaRegistro();
            if (i % porBloco == 0) {
                const auto noRegistro = static_cast<quint16>(4 + m_corpo.tamanho());
                extsst.u32(static_cast<quint32>(inicio + m_escritos + noRegistro)).u16(noRegistro).u16(0);
            }
            m_corpo.acrescenta(t.first(3));
            QByteArrayView resto = t.sliced(3);
            while (!resto.isEmpty()) {
                const qsizetype cabem = std::min(resto.size(), espaco() / unidade * unidade);
                m_corpo.acrescenta(resto.first(cabem));
                resto = resto.sliced(cabem);
                if (!resto.isEmpty()) {
                    fechaRegistro();
                    m_corpo.u8(bandeira);
                }
            }
        }
        fechaRegistro();
        m_destino = nullptr;
        return m_falhou ? -1 : m_escritos;
    }

private:
    // The text as the table stores it: character count, compression byte, then one byte per character
    // when every character fits in Latin-1 (the "compressed" form), UTF-16LE otherwise.
    void codifica(const QString &t) {
        const bool compacto = Corpo::cabeEmLatin1(t);
        m_rascunho.resize(3 + t.size() * (compacto ? 1 : 2));
        char *p = m_rascunho.data();
        qToLittleEndian(static_cast<quint16>(t.size()), p);
        p[2] = compacto ? 0x00 : 0x01;
        p += 3;
        if (compacto) {
            for (const QChar c : t)
                *p++ = static_cast<char>(c.unicode());
        } else {
            qToLittleEndian<quint16>(t.utf16(), t.size(), p);
        }
    }
    // Copies the text's bytes into the blocks; returns where they start. The blocks hold 4 GiB, more than
    // a workbook of this format can hold whole.
    quint32 guarda(const QByteArray &bytes) {
        if (m_blocos.empty() || m_usado + bytes.size() > Bloco) {
            if (m_blocos.size() == (quint64(1) << 32) / Bloco)
                throw Erro(u"Os textos desta planilha passam do que o formato .xls (Excel 97-2003) comporta. "
                           u"Salve o arquivo como .xlsx."_s);
            m_blocos.push_back(std::make_unique<char[]>(Bloco));
            m_usado = 0;
        }
        std::memcpy(m_blocos.back().get() + m_usado, bytes.constData(), bytes.size());
        const auto inicio = static_cast<quint32>((m_blocos.size() - 1) * Bloco + m_usado);
        m_usado += bytes.size();
        return inicio;
    }
    // A kept text's bytes; their length is in their own header.
    QByteArrayView guardado(quint32 i) const {
        const quint32 inicio = m_textos[i].inicio;
        const char *p = m_blocos[inicio / Bloco].get() + inicio % Bloco;
        const auto caracteres = qFromLittleEndian<quint16>(p);
        return QByteArrayView(p, 3 + caracteres * (p[2] ? 2 : 1));
    }
    void cresceIndice() {
        std::vector<quint32> novo(std::max<size_t>(1024, m_indice.size() * 2), 0);
        const size_t mascara = novo.size() - 1;
        for (quint32 e = 0; e < m_textos.size(); ++e) {
            size_t i = m_textos[e].hash & mascara;
            while (novo[i] != 0)
                i = (i + 1) & mascara;
            novo[i] = e + 1;
        }
        m_indice.swap(novo);
    }

    qsizetype espaco() const { return MaximoCorpo - m_corpo.tamanho(); }
    void fechaRegistro() {
        const quint16 cabecalho[2] = {qToLittleEndian(m_tipo),
                                      qToLittleEndian(static_cast<quint16>(m_corpo.tamanho()))};
        if (m_destino) {
            m_falhou = m_falhou || m_destino->write(reinterpret_cast<const char *>(cabecalho), 4) != 4 ||
                       m_destino->write(m_corpo.dados()) != m_corpo.tamanho();
        }
        m_escritos += 4 + m_corpo.tamanho();
        m_tipo = rCONTINUE;
        m_corpo.limpa();
    }

    struct Texto {
        quint32 inicio; // where its bytes start in the blocks
        quint32 hash;   // to skip unequal texts at once, and to grow the index
    };
    static constexpr qsizetype Bloco = qsizetype(1) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocos;
    qsizetype m_usado = 0;         // bytes used in the last block
    std::vector<Texto> m_textos;   // in the order they came: a text's number is its place here
    std::vector<quint32> m_indice; // open addressing: 0 free, otherwise a text's number + 1
    QByteArray m_rascunho;
    quint32 m_referencias = 0;
    QIODevice *m_destino = nullptr;
    qint64 m_escritos = 0;
    bool m_falhou = false;
    quint16 m_tipo = rSST;
    Corpo m_corpo;
};

// Excel measures a column by the digit "0" of the standard font (7 pixels in Arial 10) and adds 5
// pixels of margin; COLINFO keeps that in 1/256 of the digit. So a column of 12 characters, as the
// application shows it, is stored as 12.71 digits, as Excel itself does.
quint16 larguraColinfo(double caracteres) {
    const int pixels =
        caracteres < 1 ? static_cast<int>(caracteres * 12 + 0.5) : static_cast<int>(caracteres * 7 + 0.5) + 5;
    return static_cast<quint16>(std::min(pixels * 256 / 7, 0xFFFF));
}

// The compound document (OLE2) around the Workbook stream: 512-byte sectors holding the stream, one
// directory sector (root entry and the "Workbook" stream), the sector allocation table (FAT) and,
// when the FAT needs more than the 109 sectors that the header lists, DIFAT sectors listing the rest.
// Streams under 4096 bytes would belong in the mini stream; the workbook stream is padded to 4096
// bytes instead, as Excel does, so that it always lives in regular sectors.
class DocumentoComposto {
public:
    static constexpr qsizetype Setor = 512;
    static constexpr quint32 Livre = 0xFFFFFFFF;
    static constexpr quint32 FimCadeia = 0xFFFFFFFE;
    static constexpr quint32 SetorFat = 0xFFFFFFFD;
    static constexpr quint32 SetorDifat = 0xFFFFFFFC;
    static constexpr quint32 SemEntrada = 0xFFFFFFFF;
    static constexpr qint64 MinimoFluxo = 4096;
    static constexpr quint32 EntradasPorSetor = Setor / 4;
    static constexpr quint32 FatNoCabecalho = 109;

    // Writes the document whose stream, of `tamanho` bytes, `escreveFluxo` writes. Returns why it could
    // not.
    static QString grava(QFile &arquivo, qint64 tamanho, const std::function<bool()> &escreveFluxo) {
        const qint64 fluxo = std::max(tamanho, MinimoFluxo);
        const auto setoresFluxo = static_cast<quint32>((fluxo + Setor - 1) / Setor);
        const quint32 setorDiretorio = setoresFluxo;

        // The FAT also maps its own sectors and the DIFAT's: grow both until they cover everything.
        quint32 fat = 0, difat = 0;
        for (;;) {
            const quint32 total = setoresFluxo + 1 + fat + difat;
            const quint32 precisaFat = (total + EntradasPorSetor - 1) / EntradasPorSetor;
            const quint32 precisaDifat =
                precisaFat > FatNoCabecalho
                    ? (precisaFat - FatNoCabecalho + EntradasPorSetor - 2) / (EntradasPorSetor - 1)
                    : 0;
            if (precisaFat == fat && precisaDifat == difat)
                break;
            fat = precisaFat;
            difat = precisaDifat;
        }
        const quint32 primeiroFat = setorDiretorio + 1;
        const quint32 primeiroDifat = primeiroFat + fat;

        Corpo cabecalho;
        cabecalho.u32(0xE011CFD0).u32(0xE11AB1A1); // signature
        cabecalho.zeros(16);                       // class id
        cabecalho.u16(0x003E).u16(0x0003);         // version 3: 512-byte sectors
        cabecalho.u16(0xFFFE);                     // little-endian
        cabecalho.u16(9).u16(6);                   // sector 2^9, mini sector 2^6
        cabecalho.zeros(6);
        cabecalho.u32(0);                // directory sectors: always 0 in version 3
        cabecalho.u32(fat);              //
        cabecalho.u32(setorDiretorio);   //
        cabecalho.u32(0);                // transaction signature
        cabecalho.u32(MinimoFluxo);      // mini stream cut-off
        cabecalho.u32(FimCadeia).u32(0); // no mini FAT
        cabecalho.u32(difat ? primeiroDifat : FimCadeia).u32(difat);
        for (quint32 i = 0; i < FatNoCabecalho; ++i)
            cabecalho.u32(i < fat ? primeiroFat + i : Livre);

        Corpo diretorio;
        entrada(diretorio, u"Root Entry"_s, 5, 1, FimCadeia, 0);
        entrada(diretorio, u"Workbook"_s, 2, SemEntrada, 0, static_cast<quint32>(fluxo));
        entrada(diretorio, QString(), 0, SemEntrada, 0, 0);
        entrada(diretorio, QString(), 0, SemEntrada, 0, 0);

        Corpo tabela;
        for (quint32 s = 0; s < setoresFluxo; ++s)
            tabela.u32(s + 1 < setoresFluxo ? s + 1 : FimCadeia);
        tabela.u32(FimCadeia); // directory
        for (quint32 i = 0; i < fat; ++i)
            tabela.u32(SetorFat);
        for (quint32 i = 0; i < difat; ++i)
            tabela.u32(SetorDifat);
        while (tabela.tamanho() < static_cast<qsizetype>(fat) * Setor)
            tabela.u32(Livre);

        Corpo difatSetores;
        for (quint32 d = 0; d < difat; ++d) {
            for (quint32 i = 0; i < EntradasPorSetor - 1; ++i) {
                const quint32 n = FatNoCabecalho + d * (EntradasPorSetor - 1) + i;
                difatSetores.u32(n < fat ? primeiroFat + n : Livre);
            }
            difatSetores.u32(d + 1 < difat ? primeiroDifat + d + 1 : FimCadeia);
        }

        const QByteArray enchimento(Setor * setoresFluxo - tamanho, '\0');
        bool ok = escreve(arquivo, cabecalho.dados()) && escreveFluxo();
        ok = ok && escreve(arquivo, enchimento) && escreve(arquivo, diretorio.dados()) &&
             escreve(arquivo, tabela.dados()) && escreve(arquivo, difatSetores.dados());
        return ok ? QString() : arquivo.errorString();
    }

private:
    static bool escreve(QFile &arquivo, const QByteArray &dados) {
        return arquivo.write(dados) == dados.size();
    }

    // One 128-byte directory entry. Both entries are black nodes without siblings: the root's only
    // child is the Workbook stream.
    static void entrada(Corpo &d, const QString &nome, quint8 tipo, quint32 filho, quint32 inicio,
                        quint32 tamanho) {
        const qsizetype antes = d.tamanho();
        d.caracteres(nome, false);
        d.zeros(64 - nome.size() * 2);
        d.u16(nome.isEmpty() ? 0 : static_cast<quint16>((nome.size() + 1) * 2));
        d.u8(tipo).u8(tipo ? 1 : 0);
        d.u32(SemEntrada).u32(SemEntrada).u32(filho);
        d.zeros(16 + 4 + 8 + 8); // class id, state, creation and modification times
        d.u32(tipo ? inicio : 0).u32(tamanho).u32(0);
        Q_ASSERT(d.tamanho() - antes == 128);
    }
};

// The cells of the sheet in blocks of up to 32 rows, as Excel keeps them: the ROW records of the block,
// the cell records of its rows, then a DBCELL record telling where each row's cells start. The INDEX
// record at the start of the sheet lists the DBCELLs, so that Excel can find a row without reading the
// whole sheet. Each block goes to `destino` (a temporary file) once it is complete; only the block being
// filled and the DBCELLs' positions stay in memory.
class TabelaCelulas {
public:
    static constexpr quint32 LinhasPorBloco = 32;

    explicit TabelaCelulas(QIODevice &destino) : m_destino(destino) {}

    void comecaLinha(quint32 linha) {
        if (linha / LinhasPorBloco != m_bloco)
            fechaBloco();
        m_bloco = linha / LinhasPorBloco;
        m_linha = {static_cast<quint16>(linha), 0xFFFF, 0, m_celulasBloco.size()};
    }
    void texto(quint16 coluna, quint32 indiceTexto) {
        // LABELSST: row, column, XF, string number
        const quint16 campos[] = {rLABELSST, 10, m_linha.linha, coluna, XfGeral};
        acrescenta(coluna, campos, sizeof campos, &indiceTexto, sizeof indiceTexto);
    }
    void numero(quint16 coluna, quint16 xf, double valor) {
        // NUMBER: row, column, XF, IEEE double
        const quint16 campos[] = {rNUMBER, 14, m_linha.linha, coluna, xf};
        quint64 bits;
        std::memcpy(&bits, &valor, sizeof bits);
        acrescenta(coluna, campos, sizeof campos, &bits, sizeof bits);
    }
    void terminaLinha() {
        if (m_linha.ultimaColuna >= m_linha.primeiraColuna)
            m_linhasBloco.append(m_linha);
    }

    // Writes the last block; false when `destino` failed, now or before.
    bool termina() {
        fechaBloco();
        return !m_falhou;
    }
    // Bytes of the records written, and the positions of the DBCELLs from their start.
    qint64 tamanho() const { return m_tamanho; }
    const QList<quint32> &posicoesDbcell() const { return m_dbcells; }
    bool vazia() const { return m_primeiraLinha > m_ultimaLinha; }
    quint32 primeiraLinha() const { return m_primeiraLinha; }
    quint32 ultimaLinha() const { return m_ultimaLinha; }
    quint16 primeiraColuna() const { return m_primeiraColuna; }
    quint16 ultimaColuna() const { return m_ultimaColuna; }

private:
    struct Linha {
        quint16 linha;
        quint16 primeiraColuna;
        quint16 ultimaColuna;
        qsizetype inicio; // of its first cell in the block's cell records
    };

    template <typename T>
    void acrescenta(quint16 coluna, const quint16 *campos, size_t bytesCampos, const T *valor,
                    size_t bytesValor) {
        for (size_t i = 0; i < bytesCampos / 2; ++i) {
            const quint16 v = qToLittleEndian(campos[i]);
            m_celulasBloco.append(reinterpret_cast<const char *>(&v), 2);
        }
        const T v = qToLittleEndian(*valor);
        m_celulasBloco.append(reinterpret_cast<const char *>(&v), bytesValor);
        m_linha.primeiraColuna = std::min(m_linha.primeiraColuna, coluna);
        m_linha.ultimaColuna = std::max(m_linha.ultimaColuna, coluna);
        m_primeiraLinha = std::min<quint32>(m_primeiraLinha, m_linha.linha);
        m_ultimaLinha = std::max<quint32>(m_ultimaLinha, m_linha.linha);
        m_primeiraColuna = std::min(m_primeiraColuna, coluna);
        m_ultimaColuna = std::max(m_ultimaColuna, coluna);
    }

    void fechaBloco() {
        if (m_linhasBloco.isEmpty())
            return;
        m_registrosBloco.clear();
        for (const Linha &l : m_linhasBloco)
            // row, first column, column after the last, default height (255 twips), reserved, flags
            // (reserved bit that is always set), default XF
            registro(m_registrosBloco, rROW,
                     Corpo()
                         .u16(l.linha)
                         .u16(l.primeiraColuna)
                         .u16(l.ultimaColuna + 1)
                         .u16(0x00FF)
                         .u32(0)
                         .u16(0x0100)
                         .u16(XfGeral));
        m_registrosBloco.append(m_celulasBloco);
        // From the DBCELL back to the first ROW; then where the first row's cells start, counted from
        // the second ROW record, and for every other row from the previous row's first cell.
        Corpo dbcell;
        dbcell.u32(static_cast<quint32>(m_registrosBloco.size()));
        const qsizetype tamanhoRow = 4 + 16;
        dbcell.u16(
            static_cast<quint16>((m_linhasBloco.size() - 1) * tamanhoRow + m_linhasBloco.first().inicio));
        for (qsizetype i = 1; i < m_linhasBloco.size(); ++i)
            dbcell.u16(static_cast<quint16>(m_linhasBloco.at(i).inicio - m_linhasBloco.at(i - 1).inicio));
        m_dbcells.append(static_cast<quint32>(m_tamanho + m_registrosBloco.size()));
        registro(m_registrosBloco, rDBCELL, dbcell);
        m_falhou = m_falhou || m_destino.write(m_registrosBloco) != m_registrosBloco.size();
        m_tamanho += m_registrosBloco.size();
        m_linhasBloco.clear();
        m_celulasBloco.clear();
    }

    QIODevice &m_destino;
    qint64 m_tamanho = 0;
    bool m_falhou = false;
    QList<quint32> m_dbcells;
    quint32 m_bloco = 0;
    Linha m_linha{};
    QList<Linha> m_linhasBloco;
    QByteArray m_celulasBloco;
    QByteArray m_registrosBloco;
    quint32 m_primeiraLinha = 0xFFFFFFFF, m_ultimaLinha = 0;
    quint16 m_primeiraColuna = 0xFFFF, m_ultimaColuna = 0;
};

class EscritorXls : public EscritorPlanilha {
public:
    EscritorXls(const QString &caminho, const QString &nomeAba, const QList<ColunaPlanilha> &colunas)
        : m_caminho(caminho), m_nomeAba(nomeAba), m_colunas(colunas),
          m_arquivoCelulas(caminho + u".XXXXXX"_s), m_celulas(m_arquivoCelulas) {
        // Beside the workbook, on the disk that must take it anyway; it goes away with the writer.
        if (!m_arquivoCelulas.open())
            m_motivo = m_arquivoCelulas.errorString();
    }

    void escreveLinha(quint32 linha, const QList<CelulaPlanilha> &celulas) override {
        m_celulas.comecaLinha(linha);
        for (qsizetype c = 0; c < celulas.size(); ++c) {
            const CelulaPlanilha &celula = celulas.at(c);
            const auto coluna = static_cast<quint16>(c);
            if (celula.tipo == CelulaPlanilha::Tipo::Texto && !celula.texto.isEmpty())
                m_celulas.texto(coluna, m_textos.indice(celula.texto));
            else if (celula.tipo == CelulaPlanilha::Tipo::Numero || celula.tipo == CelulaPlanilha::Tipo::Data)
                m_celulas.numero(coluna, xf(celula.formato), celula.numero);
        }
        m_celulas.terminaLinha();
    }

    QString salva() override {
        if (!m_motivo.isEmpty())
            return m_motivo;
        if (!m_celulas.termina() || !m_arquivoCelulas.flush())
            return m_arquivoCelulas.errorString();

        // The globals: their records up to the sheet's entry, the shared strings (counted here, written
        // below), then EXTSST and EOF. The sheet's entry points at the sheet, right after them.
        QByteArray globais = globaisAntesDosTextos();
        Corpo extsst;
        const qint64 bytesTextos = m_textos.grava(nullptr, globais.size(), extsst);
        QByteArray fimGlobais;
        registro(fimGlobais, rEXTSST, extsst);
        registro(fimGlobais, rEOF);
        const qint64 tamanhoGlobais = globais.size() + bytesTextos + fimGlobais.size();
        const quint32 inicioAbaLe = qToLittleEndian(static_cast<quint32>(tamanhoGlobais));
        std::memcpy(globais.data() + m_posicaoAba, &inicioAbaLe, sizeof inicioAbaLe);

        const QByteArray inicioAba = inicioDaAba(tamanhoGlobais);
        QByteArray fimAba;
        registro(fimAba, rWINDOW2,
                 Corpo()
                     // grid lines, headings, zero values, automatic grid colour, outline symbols,
                     // selected and shown sheet
                     .u16(0x06B6)
                     .u16(0)
                     .u16(0)
                     .u16(0x40)
                     .u16(0)
                     .u16(0)
                     .u16(0)
                     .u32(0));
        registro(fimAba, rEOF);
        const qint64 tamanho = tamanhoGlobais + inicioAba.size() + m_celulas.tamanho() + fimAba.size();

        QFile arquivo(m_caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return arquivo.errorString();
        QString motivoCelulas;
        QString motivo = DocumentoComposto::grava(arquivo, tamanho, [&] {
            Corpo descartado;
            return arquivo.write(globais) == globais.size() &&
                   m_textos.grava(&arquivo, globais.size(), descartado) == bytesTextos &&
                   arquivo.write(fimGlobais) == fimGlobais.size() &&
                   arquivo.write(inicioAba) == inicioAba.size() && copiaCelulas(arquivo, motivoCelulas) &&
                   arquivo.write(fimAba) == fimAba.size();
        });
        if (!motivoCelulas.isEmpty())
            motivo = motivoCelulas;
        if (motivo.isEmpty() && !arquivo.flush())
            motivo = arquivo.errorString();
        arquivo.close();
        if (motivo.isEmpty() && arquivo.error() != QFileDevice::NoError)
            motivo = arquivo.errorString();
        return motivo;
    }

private:
    // One cell XF per number format, after the general one.
    quint16 xf(const QString &formato) {
        if (formato.isEmpty() || formato.compare(u"General"_s, Qt::CaseInsensitive) == 0)
            return XfGeral;
        const auto i = m_formatos.indexOf(formato);
        if (i >= 0)
            return static_cast<quint16>(XfGeral + 1 + i);
        m_formatos.append(formato);
        return static_cast<quint16>(XfGeral + m_formatos.size());
    }

    // The cell records from the temporary file into the workbook; a failure to read them is told in
    // `motivo`.
    bool copiaCelulas(QFile &arquivo, QString &motivo) {
        if (!m_arquivoCelulas.seek(0)) {
            motivo = m_arquivoCelulas.errorString();
            return false;
        }
        QByteArray bloco(1 << 16, Qt::Uninitialized);
        for (qint64 falta = m_celulas.tamanho(); falta > 0;) {
            const qint64 lidos = m_arquivoCelulas.read(bloco.data(), std::min<qint64>(falta, bloco.size()));
            if (lidos <= 0) {
                motivo = m_arquivoCelulas.errorString();
                return false;
            }
            if (arquivo.write(bloco.constData(), lidos) != lidos)
                return false;
            falta -= lidos;
        }
        return true;
    }

    // The globals up to the sheet's entry (BOUNDSHEET), whose pointer to the sheet is filled in once the
    // size of the shared strings is known.
    QByteArray globaisAntesDosTextos() {
        QByteArray g;
        registro(g, rBOF, bof(0x0005));
        registro(g, rINTERFACEHDR, Corpo().u16(1200));
        registro(g, rMMS, Corpo().u16(0));
        registro(g, rINTERFACEEND);
        // user who saved the file: none, padded with blanks to the record's fixed size
        Corpo acesso;
        acesso.texto(QString()).caracteres(QString(112 - 3, u' '), true);
        registro(g, rWRITEACCESS, acesso);
        registro(g, rCODEPAGE, Corpo().u16(1200)); // texts are UTF-16
        registro(g, rDSF, Corpo().u16(0));
        registro(g, rRRTABID, Corpo().u16(1));
        registro(g, rWINDOWPROTECT, Corpo().u16(0));
        registro(g, rPROTECT, Corpo().u16(0));
        registro(g, rPASSWORD, Corpo().u16(0));
        registro(g, rPROT4REV, Corpo().u16(0));
        registro(g, rPROT4REVPASS, Corpo().u16(0));
        registro(g, rWINDOW1,
                 Corpo().u16(0).u16(0).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(600));
        registro(g, rBACKUP, Corpo().u16(0));
        registro(g, rHIDEOBJ, Corpo().u16(0));
        registro(g, rDATEMODE, Corpo().u16(0)); // 1900 date system
        registro(g, rPRECISION, Corpo().u16(1));
        registro(g, rREFRESHALL, Corpo().u16(0));
        registro(g, rBOOKBOOL, Corpo().u16(0));
        // Excel expects at least the fonts 0 to 3 and 5 (there is no font 4): all Arial 10 here.
        for (int i = 0; i < 5; ++i)
            registro(g, rFONT,
                     Corpo().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).texto(
                         u"Arial"_s, true));
        for (qsizetype i = 0; i < m_formatos.size(); ++i)
            registro(g, rFORMAT,
                     Corpo().u16(static_cast<quint16>(PrimeiroFormatoProprio + i)).texto(m_formatos.at(i)));
        // The 15 style XFs of a new Excel workbook (Normal and the outline styles), then the cell XFs.
        static constexpr quint16 fonteEstilo[15] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 15; ++i)
            registro(g, rXF, xfRegistro(fonteEstilo[i], 0, 0xFFF5, i == 0 ? 0x00 : 0xF4));
        registro(g, rXF, xfRegistro(0, 0, 0x0001, 0x00));
        for (qsizetype i = 0; i < m_formatos.size(); ++i)
            registro(g, rXF, xfRegistro(0, static_cast<quint16>(PrimeiroFormatoProprio + i), 0x0001, 0x04));
        registro(g, rSTYLE, Corpo().u16(0x8000).u8(0).u8(0xFF)); // built-in "Normal" on XF 0
        // BOUNDSHEET points at the sheet's BOF, which comes right after these globals.
        Corpo aba;
        aba.u32(0).u8(0).u8(0).texto(m_nomeAba, true);
        m_posicaoAba = g.size() + 4;
        registro(g, rBOUNDSHEET, aba);
        return g;
    }

    static Corpo xfRegistro(quint16 fonte, quint16 formato, quint16 tipo, quint8 atributos) {
        // font, format, type and parent, bottom alignment, no rotation, no indent, attributes in use,
        // no borders, no fill (pattern colours: window text on window background)
        return std::move(
            Corpo().u16(fonte).u16(formato).u16(tipo).u8(0x20).u8(0).u8(0).u8(atributos).u32(0).u32(0).u16(
                0x20C0));
    }

    // The sheet's records before its cells. `inicio` is where the sheet starts in the stream: INDEX
    // points at DEFCOLWIDTH and at the DBCELLs by their place in the stream.
    QByteArray inicioDaAba(qsizetype inicio) {
        const QList<quint32> &dbcells = m_celulas.posicoesDbcell();
        // first row, row after the last (0 and 0 for a sheet without cells)
        const quint32 primeiraLinha = m_celulas.vazia() ? 0 : m_celulas.primeiraLinha();
        const quint32 aposUltimaLinha = m_celulas.vazia() ? 0 : m_celulas.ultimaLinha() + 1;

        QByteArray a;
        registro(a, rBOF, bof(0x0010));
        const qsizetype posicaoIndex = a.size();
        registro(a, rINDEX,
                 Corpo().u32(0).u32(primeiraLinha).u32(aposUltimaLinha).u32(0).zeros(4 * dbcells.size()));
        registro(a, rCALCMODE, Corpo().u16(1));
        registro(a, rCALCCOUNT, Corpo().u16(100));
        registro(a, rREFMODE, Corpo().u16(1));
        registro(a, rITERATION, Corpo().u16(0));
        registro(a, rDELTA, Corpo().f64(0.001));
        registro(a, rSAVERECALC, Corpo().u16(1));
        registro(a, rPRINTHEADERS, Corpo().u16(0));
        registro(a, rPRINTGRIDLINES, Corpo().u16(0));
        registro(a, rGRIDSET, Corpo().u16(1));
        registro(a, rGUTS, Corpo().u16(0).u16(0).u16(0).u16(0));
        registro(a, rDEFAULTROWHEIGHT, Corpo().u16(0).u16(255));
        registro(a, rWSBOOL, Corpo().u16(0x04C1));
        const qsizetype posicaoDefcolwidth = a.size();
        registro(a, rDEFCOLWIDTH, Corpo().u16(8));
        for (qsizetype c = 0; c < m_colunas.size(); ++c) {
            if (m_colunas.at(c).largura <= 0)
                continue;
            // one column, its width, the general XF, width set by the user
            registro(a, rCOLINFO,
                     Corpo()
                         .u16(static_cast<quint16>(c))
                         .u16(static_cast<quint16>(c))
                         .u16(larguraColinfo(m_colunas.at(c).largura))
                         .u16(XfGeral)
                         .u16(0x0002)
                         .u16(0));
        }
        // rows as in INDEX, first column, column after the last
        Corpo dimensoes;
        dimensoes.u32(primeiraLinha).u32(aposUltimaLinha);
        if (m_celulas.vazia())
            dimensoes.u16(0).u16(0);
        else
            dimensoes.u16(m_celulas.primeiraColuna()).u16(m_celulas.ultimaColuna() + 1);
        registro(a, rDIMENSIONS, dimensoes.u16(0));

        Corpo ponteiros;
        ponteiros.u32(static_cast<quint32>(inicio + posicaoDefcolwidth));
        for (const quint32 dbcell : dbcells)
            ponteiros.u32(static_cast<quint32>(inicio + a.size() + dbcell));
        // after the header (4), reserved (4), first row (4), row after the last (4)
        std::memcpy(a.data() + posicaoIndex + 16, ponteiros.dados().constData(), ponteiros.tamanho());
        return a;
    }

    QString m_caminho;
    QString m_nomeAba;
    QList<ColunaPlanilha> m_colunas;
    QString m_motivo; // why the workbook cannot be written, found before it is saved
    TabelaTextos m_textos;
    QStringList m_formatos;
    QTemporaryFile m_arquivoCelulas;
    TabelaCelulas m_celulas;
    qsizetype m_posicaoAba = 0;
};

} // namespace

std::unique_ptr<EscritorPlanilha> criaEscritorXls(const QString &caminhoProvisorio, const QString &nomeAba,
                                                  const QList<ColunaPlanilha> &colunas) {
    return std::make_unique<EscritorXls>(caminhoProvisorio, nomeAba, colunas);
}
