// The lab link's pure parts: the broker URL of the command line, topics and JSON payloads, and
// the settings file's keys with its owner-only permissions.

#include "lablink/link_settings.h"
#include "lablink/link_texts.h"
#include "lablink/payloads.h"
#include "settings/settings_file.h"
#include "tests/support/temp_workdir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace lablink;

class TestLabLinkTexts : public QObject
{
    Q_OBJECT
private slots:
    void brokerUrl_data();
    void brokerUrl();
    void caOptionNeedsTls();
    void topicsNameTheInstrument_data();
    void topicsNameTheInstrument();
    void readingPayload();
    void runEventPayloads();
    void settingsRoundTripOwnerOnly();
    void reasonsInTheUsersLanguage_data();
    void reasonsInTheUsersLanguage();
};

void TestLabLinkTexts::brokerUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok"); // refused URLs leave every other column empty
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("prefix");
    const QString keep = "usb-tester"; // the settings' prefix when the URL has none
    QTest::newRow("host only") << "mqtt://broker.lab" << true << "broker.lab" << 1883 << false << ""
                               << "" << keep;
    QTest::newRow("everything") << "mqtt://ann:s%3Acret@10.0.0.5:1999/lab/bench-3/" << true
                                << "10.0.0.5" << 1999 << false << "ann"
                                << "s:cret"
                                << "lab/bench-3";
    QTest::newRow("tls default port")
        << "mqtts://user@broker" << true << "broker" << 8883 << true << "user"
        << "" << keep;
    QTest::newRow("upper-case scheme") << "MQTT://h:2000" << true << "h" << 2000 << false << ""
                                       << "" << keep;
    QTest::newRow("ipv6") << "mqtt://[::1]:1884" << true << "::1" << 1884 << false << ""
                          << "" << keep;
    // Refused: another scheme, no host, a bare word, a bad port, a wildcard prefix, a query.
    for (const char *url : {"http://broker", "mqtt:///prefix", "broker", "mqtt://h:99999",
                            "mqtt://h/lab/+", "mqtt://h?x=1"})
        QTest::newRow(url) << QString(url) << false << QString() << 0 << false << QString()
                           << QString() << QString();
}

void TestLabLinkTexts::brokerUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, ok);
    LinkSettings settings;
    settings.caFile = "/etc/ca.pem";
    QString error;
    QCOMPARE(parseBrokerUrl(url, &settings, &error), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        QVERIFY(!settings.enabled); // untouched
        return;
    }
    QVERIFY(settings.enabled);
    QTEST(settings.host, "host");
    QTEST(settings.port, "port");
    QTEST(settings.tls, "tls");
    QTEST(settings.user, "user");
    QTEST(settings.password, "password");
    QTEST(settings.prefix, "prefix");
    QCOMPARE(settings.caFile.isEmpty(), !settings.tls);
}

void TestLabLinkTexts::caOptionNeedsTls()
{
    LinkSettings settings;
    QString error;
    QVERIFY(!applyBrokerOptions("mqtt://h", "/tmp/ca.pem", &settings, &error));
    QVERIFY(error.contains("mqtts"));
    QVERIFY(applyBrokerOptions("mqtts://h", "/tmp/ca.pem", &settings, &error));
    QCOMPARE(settings.caFile, QString("/tmp/ca.pem"));
    QVERIFY(settings.tls);
}

void TestLabLinkTexts::topicsNameTheInstrument_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("reading");
    QTest::newRow("serial") << "A1B2C3"
                            << "HK07"
                            << "lab"
                            << "lab/A1B2C3-3/reading"; // one cable, several addresses
    QTest::newRow("no serial") << ""
                               << "NV05"
                               << "lab/room 2/"
                               << "lab/room 2/NV05-addr3/reading";
    QTest::newRow("reserved characters") << "a/b+c#d"
                                         << ""
                                         << ""
                                         << "a_b_c_d-3/reading";
    QTest::newRow("nothing known") << " "
                                   << ""
                                   << "/x//"
                                   << "x/unknown-addr3/reading";
}

void TestLabLinkTexts::topicsNameTheInstrument()
{
    QFETCH(QString, serial);
    QFETCH(QString, model);
    QFETCH(QString, prefix);
    const QString base = topicBase(prefix, instrumentIdentity(serial, model, 3));
    QTEST(readingTopic(base), "reading");
    QCOMPARE(statusTopic(base), base + "/status");
    QCOMPARE(runTopic(base), base + "/run");
}

void TestLabLinkTexts::readingPayload()
{
    Reading reading;
    reading.time = QDateTime(QDate(2026, 12, 7), QTime(15, 4, 5, 250), Qt::OffsetFromUTC, 3600);
    for (int i = 0; i < proto::kQuantityCount; ++i)
        reading.values[size_t(i)] = float(i) * 2;
    reading.workMode = 2;
    reading.loadOn = true;
    const QJsonObject json = QJsonDocument::fromJson(readingJson(reading)).object();
    QCOMPARE(json.value("time").toString(), QString("2026-12-07T15:04:05.250+01:00"));
    QCOMPARE(json.value("work_mode").toInt(), 2);
    QCOMPARE(json.value("load_on").toBool(), true);
    QCOMPARE(json.value("recording").toBool(), false);
    const char *keys[] = {"voltage",  "current",  "power",      "resistance", "energy",
                          "capacity", "cpu_temp", "probe_temp", "mos_temp",   "fan_speed"};
    const char *units[] = {"V", "A", "W", "Ω", "Wh", "mAh", "°C", "°C", "°C", "rpm"};
    for (int i = 0; i < proto::kQuantityCount; ++i) {
        const QJsonObject q = json.value(keys[i]).toObject();
        QCOMPARE(q.value("value").toDouble(), i * 2.0);
        QCOMPARE(q.value("unit").toString(), QString::fromUtf8(units[i]));
    }
    QCOMPARE(json.size(), proto::kQuantityCount + 4);
    // Values as the data file rounds them, in one set of units, without float noise in the
    // text; the NV05 family's kWh and Ah become Wh and mAh.
    const struct
    {
        proto::Quantity q;
        quint8 family;
        float value;
        const char *text;
    } rounded[] = {
        {proto::Quantity::Voltage, proto::Hk07Family, 4.1f, "4.1"},
        {proto::Quantity::Current, proto::Hk07Family, 1.004f, "1.004"},
        {proto::Quantity::Resistance, proto::Hk07Family, 8.02249f, "8.022"},
        {proto::Quantity::CpuTemp, proto::Hk07Family, 41.56f, "41.6"},
        {proto::Quantity::FanSpeed, proto::Hk07Family, 1799.6f, "1800"},
        {proto::Quantity::Energy, proto::Nv05Family, 0.123f, "123"},
        {proto::Quantity::Capacity, proto::Nv05Family, 0.25f, "250"},
        {proto::Quantity::Voltage, proto::Nv05Family, 5.1f, "5.1"},
    };
    for (const auto &r : rounded) {
        Reading one;
        one.family = r.family;
        one.values[size_t(r.q)] = r.value;
        const QByteArray text = readingJson(one);
        const QByteArray key = proto::terms(r.q).key;
        QVERIFY2(text.contains("\"" + key + "\":{\"unit\":\"" + proto::terms(r.q).linkUnit +
                               "\",\"value\":" + r.text + "}"),
                 text.constData());
    }
    reading.family = proto::Nv05Family; // no MOS temperature, no fan
    const QJsonObject nv05 = QJsonDocument::fromJson(readingJson(reading)).object();
    QVERIFY(!nv05.contains("mos_temp") && !nv05.contains("fan_speed") && nv05.contains("power"));
    // A zero offset is still written as an offset.
    reading.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QCOMPARE(QJsonDocument::fromJson(readingJson(reading)).object().value("time").toString(),
             QString("2026-01-02T03:04:05.000+00:00"));
}

void TestLabLinkTexts::runEventPayloads()
{
    const QDateTime when(QDate(2026, 12, 7), QTime(9, 0), Qt::OffsetFromUTC, -5 * 3600);
    const struct
    {
        RunEvent::Kind kind;
        const char *name;
    } cases[] = {{RunEvent::Started, "started"},
                 {RunEvent::Stopped, "stopped"},
                 {RunEvent::Saved, "saved"},
                 {RunEvent::Interrupted, "interrupted"},
                 {RunEvent::NotSaved, "not saved"}};
    for (const auto &c : cases) {
        const QJsonObject json =
            QJsonDocument::fromJson(
                runEventJson({c.kind, when, "/data/LoadData_1_2.csv", "SN-1", "disk full"}))
                .object();
        QCOMPARE(json.value("event").toString(), QString(c.name));
        QCOMPARE(json.value("time").toString(), QString("2026-12-07T09:00:00.000-05:00"));
        QCOMPARE(json.contains("path"), c.kind == RunEvent::Saved);
        QCOMPARE(json.value("reason").toString(),
                 QString(c.kind == RunEvent::NotSaved ? "disk full" : ""));
    }
}

void TestLabLinkTexts::settingsRoundTripOwnerOnly()
{
    TempWorkDir dir;
    QCOMPARE(loadLinkSettings().enabled, false); // off by default
    SettingsFile().write("language", "English");
    QFile::setPermissions(SettingsFile::filePath(), QFile::Permissions(0x6644));
    LinkSettings s;
    s.enabled = true;
    s.host = "broker.lab";
    s.port = 8884;
    s.tls = true;
    s.caFile = "/etc/lab-ca.pem";
    s.user = "bench";
    s.password = "pa ss=wörd";
    s.prefix = "lab/bench-3";
    QString error;
    QVERIFY2(saveLinkSettings(s, &error), qPrintable(error));
    const LinkSettings back = loadLinkSettings();
    QCOMPARE(back.enabled, true);
    QCOMPARE(back.host, s.host);
    QCOMPARE(back.port, s.port);
    QCOMPARE(back.tls, true);
    QCOMPARE(back.caFile, s.caFile);
    QCOMPARE(back.user, s.user);
    QCOMPARE(back.password, s.password);
    QCOMPARE(back.prefix, s.prefix);
    QCOMPARE(QFile::permissions(SettingsFile::filePath()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(SettingsFile().read("language"), QString("English")); // other keys stay
}


// The session's and the publisher's English words reach the user in the program's language
// (here the catalogue's source, Chinese); words from outside pass as they are.
void TestLabLinkTexts::reasonsInTheUsersLanguage_data()
{
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("shown");
    QTest::newRow("refused") << false << "connection refused" << "连接被拒绝";
    QTest::newRow("not authorised")
        << false << "the broker refused: connection refused: not authorised."
        << "代理服务器拒绝: 未授权";
    QTest::newRow("unknown connack")
        << false << "the broker refused: connection rate exceeded"
        << "代理服务器拒绝: connection rate exceeded";
    QTest::newRow("TLS with its reason")
        << false << "TLS failure: certificate verify failed" << "TLS 失败: certificate verify failed";
    QTest::newRow("CA file with a %") << false << "CA file cannot be read: /tmp/%1 ca.pem"
                                      << "无法读取 CA 文件: /tmp/%1 ca.pem";
    QTest::newRow("system words") << false << "network is unreachable" << "network is unreachable";
    QTest::newRow("connected") << true << "connected to mqtt://broker.lab:1883"
                               << "已连接 mqtt://broker.lab:1883";
    QTest::newRow("retrying") << true
                              << "mqtts://b:8883: no answer from the broker; retrying in 4 s"
                              << "mqtts://b:8883: 代理服务器没有应答; 4 秒后重试";
    QTest::newRow("lost") << true << "mqtt://b:1883: connection lost: the connection was lost."
                          << "mqtt://b:1883: 连接中断: the connection was lost.";
}

void TestLabLinkTexts::reasonsInTheUsersLanguage()
{
    QFETCH(bool, status);
    QFETCH(QString, english);
    QFETCH(QString, shown);
    QCOMPARE(status ? statusText(english) : reasonText(english), shown);
}

QTEST_GUILESS_MAIN(TestLabLinkTexts)
#include "tst_lablink_texts.moc"
