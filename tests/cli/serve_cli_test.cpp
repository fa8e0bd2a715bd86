// `kestvelqorctl serve` as a user starts it, through the built binary: the
// live feed, a board unplugged and plugged in again, the token rules on an
// address other than loopback, and a clean end on SIGTERM.
#include "serve_test_support.h"

#include <QFileInfo>

using namespace kv::testing;

namespace {

TEST_F(ServeCliTest, LiveFeedFollowsPollsAndTheBoardComingAndGoing) {
    auto process =
        serve({"--listen", "127.0.0.1:0"}, {"KESTVELQOR_SIM_CONTROL=" + path("bus-control")});
    ASSERT_GT(announcement["port"].toInt(), 0) << process->readAllStandardError().data();
    EXPECT_FALSE(announcement["tokenRequired"].toBool());

    Live live;
    live.socket.open(liveUrl());
    // The greeting and then one status after each poll.
    ASSERT_TRUE(live.waitFor(isStatus));
    const qsizetype greeted = live.messages.size();
    ASSERT_TRUE(live.waitFor([&](const QJsonObject&) { return live.messages.size() > greeted; }));
    EXPECT_TRUE(isStatus(live.messages.last()));
    EXPECT_TRUE(live.messages.last().contains("computerTime"));

    // A page of another site may not listen in.
    QWebSocket foreign(QStringLiteral("http://attacker.example"));
    QSignalSpy foreignEnd(&foreign, &QWebSocket::disconnected);
    QSignalSpy foreignMessages(&foreign, &QWebSocket::textMessageReceived);
    foreign.open(liveUrl());
    ASSERT_TRUE(foreignEnd.wait(WebHangMs));
    EXPECT_EQ(foreignMessages.count(), 0);

    setControl("unplugged\n");
    ASSERT_TRUE(live.waitFor(isEvent("unplugged")));
    const WebAnswer gone = client.get("/api/v1/status");
    EXPECT_EQ(gone.status, 503);
    EXPECT_EQ(gone.json()["code"].toString(), "no_board");
    EXPECT_FALSE(gone.error().isEmpty());
    EXPECT_EQ(client.post("/api/v1/mode", R"({"mode":"manual"})").status, 503);

    setControl("");
    ASSERT_TRUE(live.waitFor(isEvent("connected")));
    const qsizetype back = live.messages.size();
    ASSERT_TRUE(live.waitFor(
        [&](const QJsonObject& m) { return isStatus(m) && live.messages.indexOf(m) >= back; }));
    EXPECT_EQ(client.get("/api/v1/status").status, 200);

    live.socket.close();
    stop(*process);
    // Each change is logged with the client's address; the mode change above was refused.
    EXPECT_FALSE(process->readAllStandardError().contains("mode manual"));
}

TEST_F(ServeCliTest, OtherAddressesRequireTheToken) {
    auto process = serve({"--listen", "0.0.0.0:0", "--token-file", tokenFile()});
    ASSERT_GT(announcement["port"].toInt(), 0) << process->readAllStandardError().data();
    EXPECT_TRUE(announcement["tokenRequired"].toBool());
    EXPECT_FALSE(announcement.contains("token")); // the user's own token is never printed

    // The page itself opens, so that the token can be entered on it.
    EXPECT_EQ(client.get("/").status, 200);
    const WebAnswer withoutToken = client.get("/api/v1/status");
    EXPECT_EQ(withoutToken.status, 401);
    EXPECT_EQ(withoutToken.json()["code"].toString(), "unauthorized");
    EXPECT_EQ(
        client.get("/api/v1/status", {{"Authorization", "Bearer wrong-token-wrong-token"}}).status,
        401);
    EXPECT_EQ(client.post("/api/v1/mode", R"({"mode":"manual"})").status, 401);
    const QPair<QByteArray, QByteArray> bearer{"Authorization", "Bearer " + Token};
    EXPECT_EQ(client.get("/api/v1/status", {bearer}).status, 200);
    EXPECT_EQ(client.post("/api/v1/mode", R"({"mode":"manual"})", {bearer}).status, 200);

    // The token form sets a cookie; with it the page reads, and changes from
    // the page's own origin; a change without the header from elsewhere is refused.
    EXPECT_EQ(client.post("/api/v1/session", R"({"token":"wrong-token-wrong-token"})").status, 401);
    const WebAnswer session = client.post("/api/v1/session", "{\"token\":\"" + Token + "\"}");
    ASSERT_EQ(session.status, 204);
    const QByteArray setCookie = session.header("Set-Cookie");
    EXPECT_TRUE(setCookie.contains("HttpOnly"));
    EXPECT_TRUE(setCookie.contains("SameSite=Strict"));
    const QPair<QByteArray, QByteArray> cookie{"Cookie", setCookie.split(';').first()};
    EXPECT_EQ(client.get("/api/v1/status", {cookie}).status, 200);
    const QByteArray own = "http://127.0.0.1:" + QByteArray::number(announcement["port"].toInt());
    EXPECT_EQ(client.post("/api/v1/mode", R"({"mode":"auto"})", {cookie, {"Origin", own}}).status,
              200);
    EXPECT_EQ(client
                  .post("/api/v1/mode", R"({"mode":"manual"})",
                        {cookie, {"Origin", "http://attacker.example"}})
                  .status,
              403);
    EXPECT_EQ(client.post("/api/v1/mode", R"({"mode":"manual"})", {cookie}).status, 403);
    EXPECT_EQ(client.get("/api/v1/status", {bearer}).json()["mode"].toString(), "auto");

    // The live feed too: refused without the token, open with it.
    Live refused;
    QSignalSpy refusedEnd(&refused.socket, &QWebSocket::disconnected);
    refused.socket.open(liveUrl());
    ASSERT_TRUE(refusedEnd.wait(WebHangMs));
    EXPECT_TRUE(refused.messages.isEmpty());
    Live live;
    QNetworkRequest request(liveUrl());
    request.setRawHeader(bearer.first, bearer.second);
    live.socket.open(request);
    EXPECT_TRUE(live.waitFor(isStatus));
    live.socket.close();
    stop(*process);
    // The changes are logged with the client's address.
    const QString log = QString::fromUtf8(process->readAllStandardError());
    EXPECT_TRUE(log.contains(QRegularExpression("127\\.0\\.0\\.1 \\| mode manual")))
        << log.toStdString();
}

TEST_F(ServeCliTest, AGeneratedTokenIsKeptPrivateAndShownOnce) {
    auto first = serve({"--listen", "0.0.0.0:0"});
    const QString token = announcement["token"].toString();
    ASSERT_GE(token.size(), 16) << first->readAllStandardError().data();
    const QString file = announcement["tokenFile"].toString();
    EXPECT_TRUE(file.startsWith(path("config")));
    EXPECT_EQ(QFileInfo(file).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(
        client.get("/api/v1/status", {{"Authorization", ("Bearer " + token).toLatin1()}}).status,
        200);
    stop(*first);

    auto second = serve({"--listen", "0.0.0.0:0"});
    EXPECT_FALSE(announcement.contains("token"));
    EXPECT_EQ(announcement["tokenFile"].toString(), file);
    stop(*second);
}

TEST_F(ServeCliTest, WrongListenersAndTokensDoNotStart) {
    EXPECT_EQ(run({"--simulate", "serve", "--listen", "nowhere:80"}).status, 2);
    EXPECT_EQ(run({"--simulate", "serve", "--listen", "127.0.0.1:70000"}).status, 2);
    EXPECT_EQ(run({"--simulate", "serve", "extra"}).status, 2);

    QFile shortToken(path("short"));
    ASSERT_TRUE(shortToken.open(QIODevice::WriteOnly));
    shortToken.write("abc\n");
    shortToken.close();
    const CliResult refused = run(
        {"--simulate", "serve", "--listen", "0.0.0.0:0", "--token-file", shortToken.fileName()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("token")) << refused.err.toStdString();
    const CliResult missing =
        run({"--simulate", "serve", "--listen", "0.0.0.0:0", "--token-file", path("no-such-file")});
    EXPECT_EQ(missing.status, 1);
}

} // namespace
