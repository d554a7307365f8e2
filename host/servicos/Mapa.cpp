// Map tiles for the demo and the tests: /mapa/{z}/{x}/{y}.png, a 256x256 grey PNG per tile, a shade and a
// diagonal that differ from tile to tile so that a drawn map shows where each tile lies. No account: the
// tile servers a company names are public.
#include "Servico.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace {

uint32_t crc32(const std::string &dados) {
    static const std::array<uint32_t, 256> tabela = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char b : dados)
        c = tabela[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void grava32(std::string &saida, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        saida += static_cast<char>((v >> s) & 0xFF);
}

void pedaco(std::string &png, const char *tipo, const std::string &dados) {
    grava32(png, static_cast<uint32_t>(dados.size()));
    const std::string corpo = std::string(tipo, 4) + dados;
    png += corpo;
    grava32(png, crc32(corpo));
}

std::string ladrilho(int z, int x, int y) {
    constexpr int lado = 256;
    const int tom = 200 + ((x * 7 + y * 13 + z * 3) % 40);
    QByteArray linhas;
    linhas.reserve((lado + 1) * lado);
    for (int l = 0; l < lado; ++l) {
        linhas += char(0); // no filter
        for (int c = 0; c < lado; ++c) {
            const bool borda = l == 0 || c == 0;
            const bool diagonal = (l + c + x + y) % 64 == 0;
            linhas += char(borda ? 150 : diagonal ? tom - 30 : tom);
        }
    }
    // qCompress gives a zlib stream after four bytes of length.
    const QByteArray zlib = qCompress(linhas, 6).mid(4);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string cabecalho;
    grava32(cabecalho, lado);
    grava32(cabecalho, lado);
    cabecalho += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    pedaco(png, "IHDR", cabecalho);
    pedaco(png, "IDAT", std::string(zlib.constData(), static_cast<size_t>(zlib.size())));
    pedaco(png, "IEND", std::string());
    return png;
}

} // namespace

Servico mapa(Estado &) {
    Servico servico(
        "mapa", [](const httplib::Request &) { return true; }, [](httplib::Response &) {});
    servico.rotaPublica("GET", "/mapa/*/*/*",
                        [](const httplib::Request &requisicao, httplib::Response &resposta) {
                            const std::string arquivo = segmentoCaminho(requisicao.path, 3);
                            const int z = std::atoi(segmentoCaminho(requisicao.path, 1).c_str());
                            const int x = std::atoi(segmentoCaminho(requisicao.path, 2).c_str());
                            const int y = std::atoi(arquivo.c_str());
                            const long limite = 1L << std::min(z, 30);
                            if (arquivo.size() < 5 || arquivo.substr(arquivo.size() - 4) != ".png" || z < 0 ||
                                z > 19 || x < 0 || y < 0 || x >= limite || y >= limite) {
                                resposta.status = 404;
                                return;
                            }
                            resposta.set_content(ladrilho(z, x, y), "image/png");
                        });
    return servico;
}
