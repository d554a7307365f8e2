#pragma once

class ClienteHttp;
class Configuracao;

// The deployment's web settings on a client: the file of authorities to trust ("Web/CertificadosCA") and
// the time a call may take ("Web/TempoLimite", in seconds, 30 unless set).
void aplicaConfiguracaoWeb(ClienteHttp &cliente, const Configuracao &configuracao);
