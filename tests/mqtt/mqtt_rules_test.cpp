// The bridge's pure rules: broker URLs, topics, command payloads, what the
// states publisher sends and the discovery configs.
#include "mqtt/alert_publications.h"
#include "mqtt/bridge_topics.h"
#include "mqtt/broker_url.h"
#include "mqtt/command_payload.h"
#include "mqtt/discovery_configs.h"
#include "mqtt/mqtt_client.h"
#include "mqtt/mqtt_password.h"
#include "mqtt/state_publisher.h"
#include "text/range_reason.h"
#include "text/text_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mqtt;

namespace {

const BridgeTopics Topics{"homeassistant", "SIM-0001"};

std::map<QString, QByteArray> byTopic(const std::vector<Publication>& publications) {
    std::map<QString, QByteArray> map;
    for (const Publication& p : publications) {
        EXPECT_TRUE(p.retained) << p.topic.toStdString();
        map[p.topic] = p.payload;
    }
    return map;
}

InfoBlock boardInfo() {
    InfoBlock info;
    info.FirmwareVersion = 12;
    info.Level = {4096, 2048, 0, 1};
    info.Mode = std::uint8_t(BoardMode::Manual);
    info.WaterTemp = 254;     // 25.4 °C
    info.InputVoltage = 1203; // 12.03 V
    info.ColorName = {1, 2, 3, 0};
    return info;
}

} // namespace

TEST(BrokerUrl, TakesHostsPortsUsersAndTls) {
    QString error;
    auto url = parseBrokerUrl("mqtt://broker.local", error);
    ASSERT_TRUE(url) << error.toStdString();
    EXPECT_EQ(url->host, "broker.local");
    EXPECT_EQ(url->port, 1883);
    EXPECT_FALSE(url->tls);
    EXPECT_TRUE(url->user.isEmpty());

    url = parseBrokerUrl("mqtts://ha@192.168.1.5:8884/", error);
    ASSERT_TRUE(url) << error.toStdString();
    EXPECT_TRUE(url->tls);
    EXPECT_EQ(url->user, "ha");
    EXPECT_EQ(url->host, "192.168.1.5");
    EXPECT_EQ(url->port, 8884);
    EXPECT_EQ(url->text(), "mqtts://ha@192.168.1.5:8884");

    url = parseBrokerUrl("mqtts://[::1]", error);
    ASSERT_TRUE(url) << error.toStdString();
    EXPECT_EQ(url->host, "::1");
    EXPECT_EQ(url->port, 8883);
    EXPECT_EQ(url->text(), "mqtts://[::1]:8883");
}

TEST(BrokerUrl, RefusesWhatIsNoBrokerAndNeverTakesAPassword) {
    for (const char* text :
         {"", "broker.local", "http://broker", "mqtt://", "mqtt://host:", "mqtt://host:0",
          "mqtt://host:65536", "mqtt://host:12x", "mqtt://host/path", "mqtt://@host",
          "mqtt://ho st", "mqtt://[::1", "mqtt://[::1]x", "mqtt://host:+5"}) {
        QString error;
        EXPECT_FALSE(parseBrokerUrl(text, error)) << text;
        EXPECT_TRUE(error.startsWith("--mqtt: ")) << text;
    }
    QString error;
    EXPECT_FALSE(parseBrokerUrl("mqtt://user:secret@host", error));
    EXPECT_TRUE(error.contains("--mqtt-password-file"));
    EXPECT_FALSE(error.contains("secret")) << "the password is never repeated";
}

TEST(BrokerPassword, FirstLineOfTheFileElseTheEnvironment) {
    QTemporaryDir dir;
    QFile file(dir.filePath("password"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("s3cret pass\r\nsecond line\n");
    file.close();
    qputenv(PasswordVariable, "from-environment");
    QString error;
    EXPECT_EQ(readBrokerPassword(file.fileName(), error), QByteArray("s3cret pass"));
    EXPECT_EQ(readBrokerPassword(std::nullopt, error), QByteArray("from-environment"));
    qunsetenv(PasswordVariable);
    EXPECT_EQ(readBrokerPassword(std::nullopt, error), QByteArray());
    EXPECT_FALSE(readBrokerPassword(dir.filePath("missing"), error));
    EXPECT_TRUE(error.contains("missing"));
}

TEST(BridgeTopics, SerialReducedAndTopicsUnderItsBase) {
    EXPECT_EQ(topicSerial("SIM-0001"), "SIM-0001");
    EXPECT_EQ(topicSerial("A1/#+ b_2.ä"), "A1b_2");
    EXPECT_EQ(topicSerial("/#"), "unknown");
    const BridgeTopics topics("ha/test", "A1 B2");
    EXPECT_EQ(topics.base(), "kestvelqor/A1B2");
    EXPECT_EQ(topics.lightState(2), "kestvelqor/A1B2/light/G/state");
    EXPECT_EQ(topics.lightSet(3), "kestvelqor/A1B2/light/B/set");
    EXPECT_EQ(topics.buttonPress("storm"), "kestvelqor/A1B2/button/storm/press");
    EXPECT_EQ(topics.waterTemperatureAvailability(),
              "kestvelqor/A1B2/water_temperature/availability");
    EXPECT_EQ(topics.homeAssistantStatus(), "ha/test/status");
    EXPECT_EQ(topics.configTopic("sensor", "input_voltage"),
              "ha/test/sensor/A1B2_input_voltage/config");
    for (const char* good : {"homeassistant", "ha/test", "a-b_c"})
        EXPECT_TRUE(isValidPrefix(good)) << good;
    for (const char* bad : {"", "/ha", "ha/", "ha//x", "ha/#", "h+a", "h a"})
        EXPECT_FALSE(isValidPrefix(bad)) << bad;
}

TEST(CommandPayload, LightCommands) {
    using Kind = BridgeCommand::Kind;
    auto c = parseCommand(Topics, Topics.lightSet(1), R"({"state":"ON","brightness":1024})");
    EXPECT_EQ(c.kind, Kind::Light);
    EXPECT_EQ(c.channel, 1);
    EXPECT_TRUE(c.on);
    EXPECT_EQ(c.level, 1024);
    c = parseCommand(Topics, Topics.lightSet(0), R"({"state":"ON"})");
    EXPECT_EQ(c.kind, Kind::Light);
    EXPECT_FALSE(c.level) << "the bridge brings back the last level";
    c = parseCommand(Topics, Topics.lightSet(3), R"( {"state":"OFF"} )");
    EXPECT_EQ(c.kind, Kind::Light);
    EXPECT_EQ(c.level, 0);
    c = parseCommand(Topics, Topics.lightSet(2), R"({"brightness":4096,"state":"ON"})");
    EXPECT_EQ(c.level, 4096);
}

TEST(CommandPayload, BadPayloadsAreRefusedWithAReason) {
    for (const char* payload :
         {"", "ON", "{", "[]", "{\"state\":\"on\"}", "{\"state\":true}", "{}",
          "{\"state\":\"ON\",\"brightness\":4097}", "{\"state\":\"ON\",\"brightness\":-1}",
          "{\"state\":\"ON\",\"brightness\":12.5}", "{\"state\":\"ON\",\"brightness\":\"9\"}",
          "{\"state\":\"ON\",\"transition\":2}", "{\"state\":\"OFF\",\"brightness\":5}"}) {
        const auto c = parseCommand(Topics, Topics.lightSet(0), payload);
        EXPECT_EQ(c.kind, BridgeCommand::Kind::Refused) << payload;
        EXPECT_EQ(c.channel, 0) << payload;
        EXPECT_FALSE(c.refusal.isEmpty()) << payload;
    }
    LoadTextCatalogue();
    EXPECT_EQ(
        parseCommand(Topics, Topics.lightSet(0), R"({"state":"ON","brightness":5000})").refusal,
        rangeRefusal(fieldrange::Level).text())
        << "the catalogue's refusal of a level, as every front gives it";
    for (const char* mode : {"", "Manuell", "manual!", "3"})
        EXPECT_EQ(parseCommand(Topics, Topics.modeSet(), mode).kind, BridgeCommand::Kind::Refused)
            << mode;
    EXPECT_EQ(parseCommand(Topics, Topics.buttonPress("cloud"), "press").kind,
              BridgeCommand::Kind::Refused);
}

TEST(CommandPayload, ModeButtonsAndHomeAssistantStatus) {
    using Kind = BridgeCommand::Kind;
    auto c = parseCommand(Topics, Topics.modeSet(), "geo");
    EXPECT_EQ(c.kind, Kind::Mode);
    EXPECT_EQ(c.mode, BoardMode::Geo);
    EXPECT_EQ(parseCommand(Topics, Topics.modeSet(), "auto").mode, BoardMode::Auto);
    EXPECT_EQ(parseCommand(Topics, Topics.buttonPress("cloud"), "PRESS").kind, Kind::Cloud);
    EXPECT_EQ(parseCommand(Topics, Topics.buttonPress("storm"), "PRESS").kind, Kind::Storm);
    EXPECT_EQ(parseCommand(Topics, Topics.buttonPress("save"), "PRESS").kind, Kind::Save);
    EXPECT_EQ(parseCommand(Topics, "homeassistant/status", "online").kind,
              Kind::HomeAssistantOnline);
    EXPECT_EQ(parseCommand(Topics, "homeassistant/status", "offline").kind, Kind::None);
    EXPECT_EQ(parseCommand(Topics, "kestvelqor/SIM-0001/light/X/set", "{}").kind, Kind::None);
    EXPECT_EQ(parseCommand(Topics, Topics.lightState(0), "{}").kind, Kind::None);
}

TEST(StatePublisher, EverythingThenOnlyWhatChanged) {
    StatePublisher publisher(Topics);
    InfoBlock info = boardInfo();
    auto all = byTopic(publisher.everything(info, 0));
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all[Topics.lightState(0)], R"({"state":"ON","brightness":4096})");
    EXPECT_EQ(all[Topics.lightState(2)], R"({"state":"OFF","brightness":0})");
    EXPECT_EQ(all[Topics.modeState()], "manual");
    EXPECT_EQ(all[Topics.waterTemperature()], "25.4");
    EXPECT_EQ(all[Topics.waterTemperatureAvailability()], "online");
    EXPECT_EQ(all[Topics.inputVoltage()], "12.03");

    EXPECT_TRUE(publisher.changes(info, 1000).empty());
    info.WaterTemp = 254 + 0; // unchanged
    info.InputVoltage = 1207; // 0.04 V: too little
    EXPECT_TRUE(publisher.changes(info, 2000).empty());
    info.InputVoltage = 1208; // 0.05 V from the last published
    info.Level[1] = 100;
    info.setMode(BoardMode::Auto);
    auto changed = byTopic(publisher.changes(info, 3000));
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[Topics.inputVoltage()], "12.08");
    EXPECT_EQ(changed[Topics.lightState(1)], R"({"state":"ON","brightness":100})");
    EXPECT_EQ(changed[Topics.modeState()], "auto");

    info.WaterTemp = 255;
    changed = byTopic(publisher.changes(info, 4000));
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[Topics.waterTemperature()], "25.5");
    info.WaterTemp = -3;
    EXPECT_EQ(byTopic(publisher.changes(info, 5000))[Topics.waterTemperature()], "-0.3");
}

TEST(StatePublisher, MeasurementsOnceAMinuteAndTheSensorComingAndGoing) {
    StatePublisher publisher(Topics);
    InfoBlock info = boardInfo();
    publisher.everything(info, 0);
    EXPECT_TRUE(publisher.changes(info, 59'999).empty());
    auto minute = byTopic(publisher.changes(info, 60'000));
    EXPECT_EQ(minute.size(), 2u);
    EXPECT_EQ(minute[Topics.waterTemperature()], "25.4");
    EXPECT_EQ(minute[Topics.inputVoltage()], "12.03");

    info.WaterTemp = NoValue;
    auto gone = byTopic(publisher.changes(info, 61'000));
    EXPECT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[Topics.waterTemperatureAvailability()], "offline");
    EXPECT_TRUE(publisher.changes(info, 62'000).empty());
    info.WaterTemp = 240;
    auto back = byTopic(publisher.changes(info, 63'000));
    EXPECT_EQ(back[Topics.waterTemperatureAvailability()], "online");
    EXPECT_EQ(back[Topics.waterTemperature()], "24.0");
}

TEST(StatePublisher, RemembersTheLastLevelAboveZero) {
    StatePublisher publisher(Topics);
    InfoBlock info = boardInfo();
    EXPECT_EQ(publisher.lastLitLevel(2), 4096) << "none seen: full";
    publisher.everything(info, 0);
    EXPECT_EQ(publisher.lastLitLevel(1), 2048);
    info.Level[1] = 0;
    publisher.changes(info, 1000);
    EXPECT_EQ(publisher.lastLitLevel(1), 2048) << "off keeps the level to come back to";
    EXPECT_EQ(publisher.lastLitLevel(2), 4096);
}

TEST(DiscoveryConfigs, EveryEntityWithTheSharedBlocks) {
    LoadTextCatalogue();
    DiscoveredBoard board{"SIM-0001", 12, {1, 2, 3, 0}};
    const auto configs = discoveryConfigs(Topics, board);
    std::map<QString, QJsonObject> byTopicName;
    for (const Publication& p : configs) {
        EXPECT_TRUE(p.retained);
        byTopicName[p.topic] = QJsonDocument::fromJson(p.payload).object();
    }
    ASSERT_EQ(byTopicName.size(), 14u);
    for (const auto& [topic, config] : byTopicName) {
        const QString object = topic.section('/', 2, 2);
        EXPECT_EQ(config["unique_id"].toString(), "kestvelqor_" + object);
        const QJsonObject device = config["device"].toObject();
        EXPECT_EQ(device["identifiers"].toArray(), QJsonArray{"kestvelqor_SIM-0001"});
        EXPECT_EQ(device["model"], "KestVELQOR");
        EXPECT_EQ(device["manufacturer"], "Kest Lighting");
        EXPECT_EQ(device["sw_version"], "12");
        EXPECT_EQ(device["hw_version"], "1");
        EXPECT_EQ(device["serial_number"], "SIM-0001");
        EXPECT_FALSE(device["name"].toString().isEmpty());
        EXPECT_EQ(config["origin"].toObject()["name"], "kestvelqorctl");
        EXPECT_FALSE(config["origin"].toObject()["sw_version"].toString().isEmpty());
        // The problem sensors stay available while the board is gone.
        EXPECT_EQ(config["availability"].toArray().first().toObject()["topic"],
                  config["device_class"] == "problem" ? "kestvelqor/SIM-0001/alerts/availability"
                                                      : "kestvelqor/SIM-0001/availability");
    }
    const QJsonObject white = byTopicName["homeassistant/light/SIM-0001_light_w/config"];
    EXPECT_EQ(white["name"], "Reinweiß");
    EXPECT_EQ(white["schema"], "json");
    EXPECT_EQ(white["brightness"], true);
    EXPECT_EQ(white["brightness_scale"], 4096);
    EXPECT_EQ(white["supported_color_modes"].toArray(), QJsonArray{"brightness"});
    EXPECT_EQ(white["state_topic"], "kestvelqor/SIM-0001/light/W/state");
    EXPECT_EQ(white["command_topic"], "kestvelqor/SIM-0001/light/W/set");
    EXPECT_EQ(byTopicName["homeassistant/light/SIM-0001_light_b/config"]["name"], "Kanal B")
        << "a channel without a colour name";

    const QJsonObject mode = byTopicName["homeassistant/select/SIM-0001_mode/config"];
    EXPECT_EQ(mode["options"].toArray(), (QJsonArray{"manual", "auto", "geo"}));
    EXPECT_EQ(mode["command_topic"], "kestvelqor/SIM-0001/mode/set");
    for (const char* button : {"cloud", "storm", "save"})
        EXPECT_EQ(byTopicName[QString("homeassistant/button/SIM-0001_%1/config").arg(button)]
                             ["command_topic"],
                  QString("kestvelqor/SIM-0001/button/%1/press").arg(button));

    const QJsonObject water = byTopicName["homeassistant/sensor/SIM-0001_water_temperature/config"];
    EXPECT_EQ(water["device_class"], "temperature");
    EXPECT_EQ(water["state_class"], "measurement");
    EXPECT_EQ(water["unit_of_measurement"], "°C");
    EXPECT_EQ(water["availability"].toArray()[1].toObject()["topic"],
              "kestvelqor/SIM-0001/water_temperature/availability");
    EXPECT_EQ(water["availability_mode"], "all");
    const QJsonObject voltage = byTopicName["homeassistant/sensor/SIM-0001_input_voltage/config"];
    EXPECT_EQ(voltage["device_class"], "voltage");
    EXPECT_EQ(voltage["state_class"], "measurement");
    EXPECT_EQ(voltage["unit_of_measurement"], "V");
    EXPECT_EQ(voltage["state_topic"], "kestvelqor/SIM-0001/input_voltage");

    for (const char* kind : {"temperature", "sensor_lost", "board_gone", "voltage_low"}) {
        const QJsonObject problem =
            byTopicName[QString("homeassistant/binary_sensor/SIM-0001_alert_%1/config").arg(kind)];
        EXPECT_EQ(problem["device_class"], "problem") << kind;
        EXPECT_EQ(problem["state_topic"], QString("kestvelqor/SIM-0001/alert/%1/state").arg(kind));
        EXPECT_EQ(problem["json_attributes_topic"],
                  QString("kestvelqor/SIM-0001/alert/%1/attributes").arg(kind));
    }
    EXPECT_EQ(byTopicName["homeassistant/binary_sensor/SIM-0001_alert_board_gone/config"]["name"],
              "Alarm Platine");
}

TEST(AlertPublications, AnActiveAlertIsOnWithItsTextTheOthersOff) {
    AlertStatus hot{AlertKind::Temperature, AlertLevel::Critical, 0, 29.5,
                    "Wassertemperatur 29,5 °C, kritisch"};
    std::map<QString, QByteArray> byTopic;
    for (const Publication& p : alertPublications(Topics, {hot})) {
        EXPECT_TRUE(p.retained);
        byTopic[p.topic] = p.payload;
    }
    ASSERT_EQ(byTopic.size(), 8u);
    EXPECT_EQ(byTopic["kestvelqor/SIM-0001/alert/temperature/state"], "ON");
    const QJsonObject attributes =
        QJsonDocument::fromJson(byTopic["kestvelqor/SIM-0001/alert/temperature/attributes"])
            .object();
    EXPECT_EQ(attributes["text"], hot.text);
    EXPECT_EQ(attributes["level"], "critical");
    EXPECT_EQ(attributes["value"], 29.5);
    for (const char* kind : {"sensor_lost", "board_gone", "voltage_low"}) {
        EXPECT_EQ(byTopic[QString("kestvelqor/SIM-0001/alert/%1/state").arg(kind)], "OFF");
        EXPECT_EQ(QJsonDocument::fromJson(
                      byTopic[QString("kestvelqor/SIM-0001/alert/%1/attributes").arg(kind)])
                      .object()["level"],
                  "cleared");
    }
}

TEST(MqttClient, RetriesAfterOneSecondDoublingUpToAMinute) {
    const int expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (int attempt = 1; attempt <= 8; ++attempt)
        EXPECT_EQ(MqttClient::retryDelaySeconds(attempt), expected[attempt - 1]) << attempt;
}
