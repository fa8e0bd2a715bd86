// serve with its MQTT bridge, through the built binary: its options, a
// broker that is down at start, the board unplugged and plugged in through
// the simulated bus's control file, the last will of a killed process, and
// the bridge alone without the web server.
#include "mqtt_broker.h"
#include "serve_test_support.h"

#include <csignal>

using namespace kv::testing;

namespace {

const QString Base = "kestvelqor/SIM-0001";

class ServeMqttTest : public ServeCliTest {
protected:
    QStringList env() { return {"KESTVELQOR_SIM_CONTROL=" + path("bus-control")}; }
};

TEST_F(ServeMqttTest, WrongOptionsEndWithStatusTwoAndOneEnglishLine) {
    const QList<QStringList> wrong{
        {"--mqtt", "broker.local"},
        {"--mqtt", "mqtt://tank:secret@broker.local"},
        {"--mqtt", "mqtt://broker.local:99999"},
        {"--mqtt", "mqtt://broker.local", "--mqtt-prefix", "home/#"},
        {"--mqtt", "mqtt://broker.local", "--mqtt-ca-file", path("ca.pem")},
        {"--mqtt", "mqtts://broker.local", "--mqtt-ca-file", path("missing.pem")},
        {"--mqtt", "mqtt://tank@broker.local", "--mqtt-password-file", path("missing")},
        {"--mqtt", "mqtt://broker.local", "--mqtt-password-file", path("password")},
        {"--mqtt-prefix", "ha"},
        {"--listen", "none"},
        {"--mqtt", "mqtt://broker.local", "--mqtt-password"},
    };
    QFile password(path("password"));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("secret\n");
    password.close();
    for (const QStringList& options : wrong) {
        const CliResult r = run(QStringList{"--simulate", "serve", "--no-history"} + options);
        EXPECT_EQ(r.status, 2) << options.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("secret")) << "the password is never repeated";
    }
    const CliResult help = run({"serve", "--help"});
    EXPECT_TRUE(help.out.contains("--mqtt URL"));
    EXPECT_TRUE(help.out.contains("--listen none"));
}

TEST_F(ServeMqttTest, BrokerDownAtStartThenTheBoardComingAndGoingAndTheLastWill) {
    Broker broker;
    auto process =
        serve({"--listen", "127.0.0.1:0", "--no-history", "--mqtt", broker.url()}, env());
    ASSERT_GT(announcement["port"].toInt(), 0) << process->readAllStandardError().data();
    EXPECT_EQ(announcement["mqtt"], broker.url());
    // The web page answers while the broker is away.
    EXPECT_EQ(client.get("/api/v1/status").status, 200);
    QTest::qWait(1200);
    EXPECT_EQ(client.get("/api/v1/status").status, 200);

    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Subscriber ha(broker, {Base + "/#"});
    ASSERT_TRUE(ha.waitFor(Base + "/availability", "online"));
    EXPECT_TRUE(ha.waitFor([](const Received& m) { return m.topic.endsWith("/input_voltage"); }));

    // The sensor's value and its going away, the voltage by its steps.
    setControl("temperature 29.5\nvoltage 11.20\n");
    ASSERT_TRUE(ha.waitFor(Base + "/water_temperature", "29.5"));
    ASSERT_TRUE(ha.waitFor(Base + "/input_voltage", "11.20"));
    setControl("temperature none\nvoltage 11.23\n");
    ASSERT_TRUE(ha.waitFor(Base + "/water_temperature/availability", "offline"));
    setControl("temperature 29.5\nvoltage 11.25\n");
    ASSERT_TRUE(ha.waitFor(Base + "/input_voltage", "11.25"));
    for (const Received& m : ha.messages)
        EXPECT_NE(m.payload, "11.23") << "0.03 V from the last value told is too little";
    EXPECT_EQ(ha.latest()[Base + "/water_temperature/availability"].payload, "online");

    setControl("unplugged\n");
    ASSERT_TRUE(ha.waitFor(Base + "/availability", "offline"));
    setControl("");
    const qsizetype back = ha.messages.size();
    ASSERT_TRUE(ha.waitFor(Base + "/availability", "online"));
    EXPECT_TRUE(ha.waitFor([&](const Received& m) { return m.topic == Base + "/mode/state"; },
                           BrokerWaitMs, back))
        << "fresh states";

    // Killed: the broker tells the last will.
    ::kill(pid_t(process->processId()), SIGKILL);
    ASSERT_TRUE(process->waitForFinished(BrokerWaitMs));
    EXPECT_TRUE(ha.waitFor(Base + "/availability", "offline"));
    const QString err = QString::fromUtf8(process->readAllStandardError());
    EXPECT_TRUE(err.contains("nicht erreichbar")) << err.toStdString();
    EXPECT_EQ(err.count("nicht erreichbar"), 1) << "told once while it stays away";
}

TEST_F(ServeMqttTest, TheBridgeAloneWithoutTheWebServer) {
    Broker broker("tank", "pass word");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    auto process = serve({"--listen", "none", "--no-history", "--mqtt", broker.url("tank")},
                         {"KESTVELQOR_MQTT_PASSWORD=pass word"});
    EXPECT_EQ(announcement["listening"], "none") << process->readAllStandardError().data();
    Subscriber ha(broker, {"homeassistant/#", Base + "/#"}, {"tank", "pass word"});
    ASSERT_TRUE(ha.waitFor(Base + "/availability", "online"));
    ASSERT_TRUE(ha.waitFor(
        [](const Received& m) { return m.topic == "homeassistant/select/SIM-0001_mode/config"; }));
    ASSERT_TRUE(broker.publish(Base + "/mode/set", "geo", false, {"tank", "pass word"}));
    EXPECT_TRUE(ha.waitFor(Base + "/mode/state", "geo"));
    stop(*process);
    EXPECT_TRUE(ha.waitFor(Base + "/availability", "offline")) << "a clean end says so";
    EXPECT_FALSE(process->readAllStandardError().contains("pass word"));
}

} // namespace
