// The route of a manifest for its map: the planner's encoded path, the deliveries in order at their
// places, the depot, and the GeoJSON any GIS reads.

#include "BancoTeste.h"
#include "Fixture.h"
#include "common/Erros.h"
#include "routing/RotaRomaneio.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

void esperaPontos(const std::optional<std::vector<PontoGeo>> &lidos, const std::vector<PontoGeo> &esperados) {
    ASSERT_TRUE(lidos.has_value());
    ASSERT_EQ(lidos->size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_NEAR((*lidos)[i].latitude, esperados[i].latitude, 1e-9) << i;
        EXPECT_NEAR((*lidos)[i].longitude, esperados[i].longitude, 1e-9) << i;
    }
}

TEST(Polilinha, ExemplosPublicadosEOQueNaoEPolilinha) {
    // The example published with the encoded-polyline format, whole and its first point alone.
    esperaPontos(decodificaPolilinha(u"_p~iF~ps|U_ulLnnqC_mqNvxq`@"),
                 {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}});
    esperaPontos(decodificaPolilinha(u"_p~iF~ps|U"), {{38.5, -120.2}});
    // as a PathFind line leaves it: blanks and the line end after the text
    esperaPontos(decodificaPolilinha(u"_p~iF~ps|U   \r"), {{38.5, -120.2}});
    esperaPontos(decodificaPolilinha(u""), {});
    const char16_t *ilegiveis[] = {
        u"_p~iF",       // a latitude without its longitude
        u"_p~iF~ps|",   // a value cut short
        u"_p~iF ~ps|U", // a character out of the alphabet
        u"_mljP_c`|@",  // 91 degrees of latitude
        u"~~~~~~~~~~?", // a value longer than any coordinate
    };
    for (const char16_t *texto : ilegiveis)
        EXPECT_FALSE(decodificaPolilinha(QStringView(texto)).has_value())
            << QString::fromUtf16(texto).toStdString();
}

TEST(Polilinha, CoordenadasEmTexto) {
    const auto p = coordenadaDeTexto(u" -23,550520"_s, u"-46.633308 "_s);
    ASSERT_TRUE(p.has_value());
    EXPECT_DOUBLE_EQ(p->latitude, -23.55052);
    EXPECT_DOUBLE_EQ(p->longitude, -46.633308);
    for (const auto &[lat, lon] : {std::pair{u""_s, u""_s},
                                   {u"0"_s, u"0"_s},
                                   {u"abc"_s, u"10"_s},
                                   {u"95"_s, u"10"_s},
                                   {u"10"_s, u"-181"_s}})
        EXPECT_FALSE(coordenadaDeTexto(lat, lon).has_value())
            << lat.toStdString() << " " << lon.toStdString();
}

TEST(Polilinha, CaminhoReduzidoAResolucao) {
    // 20,000 points a hundredth of a pixel apart on a line: its two ends are the whole drawing
    std::vector<QPointF> reta;
    for (int i = 0; i < 20000; ++i)
        reta.emplace_back(i * 0.01, 5);
    EXPECT_EQ(reduzCaminho(reta, 1.0), (std::vector<QPointF>{reta.front(), reta.back()}));
    // a zigzag of 3 pixels keeps every corner; one of half a pixel is a line
    for (const auto &[amplitude, esperados] : {std::pair{3.0, 11u}, {0.5, 2u}}) {
        std::vector<QPointF> ziguezague;
        for (int i = 0; i <= 1000; ++i)
            ziguezague.emplace_back(i * 0.1, (i / 100) % 2 ? amplitude : 0.0);
        const auto reduzido = reduzCaminho(ziguezague, 1.0);
        EXPECT_GE(reduzido.size(), esperados) << amplitude;
        EXPECT_LE(reduzido.size(), 2 * esperados) << amplitude;
        EXPECT_EQ(reduzido.front(), ziguezague.front());
        EXPECT_EQ(reduzido.back(), ziguezague.back());
    }
}

class Rota : public ::testing::Test {
protected:
    BancoTeste t;
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_retorno.sql"_s);
        carregaFixture(t, u"sql/base_detalhes.sql"_s);
        carregaFixture(t, u"sql/base_rota.sql"_s);
    }
};

TEST_F(Rota, ParadasNaOrdemDeEntregaComSeusLugares) {
    const RotaRomaneio rota = leRotaRomaneio(t.banco(), 901);
    ASSERT_TRUE(rota.deposito.has_value());
    EXPECT_DOUBLE_EQ(rota.deposito->latitude, -23.5);
    EXPECT_FALSE(rota.caminhoIlegivel);
    ASSERT_EQ(rota.caminho.size(), 2u);
    EXPECT_NEAR(rota.caminho[1].longitude, -46.6433, 1e-9);
    ASSERT_EQ(rota.paradas.size(), 3u);
    EXPECT_EQ(rota.paradas[0].pedido, 1003);
    EXPECT_EQ(rota.paradas[1].pedido, 1002);
    EXPECT_EQ(rota.paradas[2].pedido, 1001);
    EXPECT_EQ(rota.paradas[2].sequencia, 3);
    EXPECT_DOUBLE_EQ(rota.paradas[0].posicao->latitude, -23.5505); // the client's place
    EXPECT_DOUBLE_EQ(rota.paradas[1].posicao->latitude, -23.56);   // the delivery place before the client's
    ASSERT_EQ(rota.paradasSemPosicao().size(), 1u);                // never guessed
    EXPECT_EQ(rota.paradasSemPosicao()[0].pedido, 1001);
    EXPECT_DOUBLE_EQ(rota.paradas[0].peso, 10);

    const RotaRomaneio ilegivel = leRotaRomaneio(t.banco(), 902);
    EXPECT_TRUE(ilegivel.caminhoIlegivel);
    EXPECT_TRUE(ilegivel.caminho.empty());
    EXPECT_THROW(leRotaRomaneio(t.banco(), 999999), Erro);
}

TEST_F(Rota, GeoJsonLidoDeVolta) {
    const auto json = nlohmann::json::parse(geoJsonRota(leRotaRomaneio(t.banco(), 901)).toStdString());
    EXPECT_EQ(json["type"], "FeatureCollection");
    const auto &features = json["features"];
    ASSERT_EQ(features.size(), 4u); // the path, the depot, the two deliveries with a place
    EXPECT_EQ(features[0]["geometry"]["type"], "LineString");
    const auto &linha = features[0]["geometry"]["coordinates"];
    ASSERT_EQ(linha.size(), 2u);
    EXPECT_NEAR(linha[0][0].get<double>(), -46.6333, 1e-9); // longitude first
    EXPECT_NEAR(linha[0][1].get<double>(), -23.5505, 1e-9);
    EXPECT_EQ(features[1]["properties"]["tipo"], "deposito");
    const auto &primeira = features[2];
    EXPECT_EQ(primeira["geometry"]["type"], "Point");
    EXPECT_NEAR(primeira["geometry"]["coordinates"][0].get<double>(), -46.6333, 1e-9);
    EXPECT_EQ(primeira["properties"]["pedido"], 1003);
    EXPECT_EQ(primeira["properties"]["sequencia"], 1);
    EXPECT_EQ(primeira["properties"]["cliente"], "Mercado \"Central\" Ltda");
    EXPECT_DOUBLE_EQ(primeira["properties"]["peso"].get<double>(), 10);
    EXPECT_EQ(features[3]["properties"]["pedido"], 1002);
    EXPECT_NEAR(features[3]["geometry"]["coordinates"][1].get<double>(), -23.56, 1e-9);
}

} // namespace
