// The signalling connection (a WebSocket to a real Janus, its own GLib thread) against the cast
// server that connection_test.sh starts in a private network namespace; the server's address comes
// in RESCUE_AR_CAST_SERVER. Two members join one channel's room (the first creates it, the second
// finds it exists) and stay in past the server's session timeout, a server that is not there or
// an address that is not one fails the join with its reason, as does a server that never answers
// (in time, and closing then is prompt), and a connection destroyed while joined returns promptly.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/rtc/webrtc/janus_connection.h"
#include "platform/rtc/webrtc/room_id.h"

using namespace platform::webrtc;
using namespace std::chrono_literals;

namespace {

std::string server() {
  const char* url = std::getenv("RESCUE_AR_CAST_SERVER");
  return url != nullptr ? url : "";
}

JoinParams params(std::uint32_t uid, std::string info) {
  JoinParams p;
  p.channel = "ward 9";
  p.room = room_id("connection-test-app-id", p.channel);
  p.uid = uid;
  p.info = std::move(info);
  return p;
}

// The first event that is a SigJoined or a SigJoinFailed, the warnings before it printed.
std::optional<SignallingEvent> outcome(JanusConnection& c, std::chrono::milliseconds timeout = 5s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    auto item = c.wait(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
    if (!item) break;
    if (!item->warning.empty()) std::cerr << item->warning << "\n";
    if (item->event && (std::holds_alternative<SigJoined>(*item->event) ||
                        std::holds_alternative<SigJoinFailed>(*item->event)))
      return item->event;
  }
  return std::nullopt;
}

std::uint32_t joined_as(JanusConnection& c) {
  auto event = outcome(c);
  if (!event) {
    ADD_FAILURE() << "no join outcome within 5 s";
    return 0;
  }
  if (const auto* failed = std::get_if<SigJoinFailed>(&*event)) {
    ADD_FAILURE() << "the join failed: " << failed->reason;
    return 0;
  }
  return std::get<SigJoined>(*event).uid;
}

class ConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (server().empty()) GTEST_SKIP() << "RESCUE_AR_CAST_SERVER is not set (connection_test.sh sets it)";
  }
};

TEST_F(ConnectionTest, TwoMembersJoinOneRoomEachWithItsOwnId) {
  // The first asks for any id (0), the second chooses its own.
  JanusConnection first(server(), params(0, R"({"name":"first"})"));
  const std::uint32_t a = joined_as(first);
  ASSERT_NE(a, 0u);
  // The room exists now: the second finds it so and joins it.
  JanusConnection second(server(), params(4242, R"({"name":"second"})"));
  const std::uint32_t b = joined_as(second);
  EXPECT_EQ(b, 4242u);
  EXPECT_NE(a, b);
  // Past the server's session timeout the keepalives hold the first member in (its configuration
  // says 5 s; without keepalives the member was timed out 8 to 9 s after its last request):
  // nothing says it was disconnected, and a third choosing its id clashes and, having chosen it,
  // fails with the reason.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    auto item = first.wait(100ms);
    if (!item) continue;
    ASSERT_FALSE(item->event && std::holds_alternative<SigDisconnected>(*item->event))
        << std::get<SigDisconnected>(*item->event).reason;
    if (!item->warning.empty()) std::cerr << item->warning << "\n";
  }
  JanusConnection third(server(), params(a, R"({"name":"third"})"));
  auto event = outcome(third);
  ASSERT_TRUE(event);
  ASSERT_TRUE(std::holds_alternative<SigJoinFailed>(*event)) << "a join with an id in use succeeded";
  EXPECT_NE(std::get<SigJoinFailed>(*event).reason.find(std::to_string(a) + " is taken"), std::string::npos)
      << std::get<SigJoinFailed>(*event).reason;
}

TEST_F(ConnectionTest, AJoinWithNoServerThereFailsQuicklyWithItsReason) {
  struct Case {
    std::string url;
    std::string reason;  // a part of it
  };
  // Nothing listens on the clients' own address; "http" is no WebSocket address.
  for (const Case& c : {Case{"ws://127.0.0.3:8188", "the connection to the server failed: ws://127.0.0.3:8188"},
                        Case{"http://127.0.0.2:8188", "is not a ws:// or wss:// address"}}) {
    SCOPED_TRACE(c.url);
    const auto started = std::chrono::steady_clock::now();
    JanusConnection connection(c.url, params(0, "{}"));
    auto event = outcome(connection, 3s);
    ASSERT_TRUE(event) << "no outcome within 3 s";
    ASSERT_TRUE(std::holds_alternative<SigJoinFailed>(*event));
    EXPECT_NE(std::get<SigJoinFailed>(*event).reason.find(c.reason), std::string::npos)
        << std::get<SigJoinFailed>(*event).reason;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  }
}

TEST_F(ConnectionTest, AServerThatNeverAnswersTheHandshakeFailsTheJoinInTimeAndClosesPromptly) {
  // A socket that listens and accepts nothing: the kernel takes the connection, nobody answers.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  inet_pton(AF_INET, "127.0.0.3", &address.sin_addr);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string url = "ws://127.0.0.3:" + std::to_string(ntohs(address.sin_port));

  ConnectionOptions options;
  options.signalling.answer_timeout = 1.0;
  auto connection = std::make_unique<JanusConnection>(url, params(0, "{}"), options);
  auto event = outcome(*connection, 3s);
  ASSERT_TRUE(event) << "no outcome within 3 s";
  ASSERT_TRUE(std::holds_alternative<SigJoinFailed>(*event));
  EXPECT_EQ(std::get<SigJoinFailed>(*event).reason, "the server did not answer within 1 s");
  const auto started = std::chrono::steady_clock::now();
  connection.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
  close(silent);
}

TEST_F(ConnectionTest, DestroyingAJoinedConnectionReturnsPromptlyAndLeaves) {
  auto connection = std::make_unique<JanusConnection>(server(), params(777, "{}"));
  ASSERT_EQ(joined_as(*connection), 777u);
  const auto started = std::chrono::steady_clock::now();
  connection.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
  // It left: its id is free again at once (a session that lingered would clash).
  JanusConnection again(server(), params(777, "{}"));
  EXPECT_EQ(joined_as(again), 777u);
}

}  // namespace
