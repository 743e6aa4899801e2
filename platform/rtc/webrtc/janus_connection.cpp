/*
 * Runs the signalling protocol on a thread with its own GLib main loop and carries its text
 * messages over a libsoup WebSocket. The constructor starts that thread; the caller's calls become
 * closures that post() hands to the loop, so the protocol needs no lock. After the protocol is fed
 * by a call, a server message, a tick or a lost connection, flush() sends the requests it made and
 * queues its events and warnings under the mutex, where take() and wait() collect them. Closing
 * goes the same way: begin_close() runs on the loop, the loop quits, run() releases what the
 * thread holds, and close() joins it.
 */
#include "platform/rtc/webrtc/janus_connection.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <variant>

#include <libsoup/soup.h>

namespace platform::webrtc {

struct JanusConnection::State {
  std::string url;
  JoinParams params;
  ConnectionOptions options;
  std::function<void()> notify;
  JanusSignalling signalling;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  GCancellable* cancellable = g_cancellable_new();
  SoupSession* session = nullptr;
  // Stays set after the WebSocket has closed, until run() ends, so its state is checked before
  // something is sent on it.
  SoupWebsocketConnection* socket = nullptr;
  // True from the join until the handshake ends. It decides whether a request made without an open
  // WebSocket waits in `unsent` or is dropped.
  bool connecting = false;
  // The thread's own flag, read without the lock. `ended` is its counterpart on the caller's side
  // and is set earlier.
  bool closing = false;
  std::vector<std::string> unsent;  // the requests made before the WebSocket opened

  // Shared with the caller's thread.
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<ConnectionItem> items;
  bool ended = false;  // close() was called: nothing more is posted to the thread

  State(std::string url_, JoinParams params_, ConnectionOptions options_, std::function<void()> notify_)
      : url(std::move(url_)), params(std::move(params_)), options(std::move(options_)), notify(std::move(notify_)),
        signalling(options.signalling) {}
  ~State() {
    g_object_unref(cancellable);
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }

  // Seconds since construction on the steady clock, so that a change of the system's time does not
  // disturb the protocol's timeouts.
  double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

  void queue(std::vector<ConnectionItem> more) {
    if (more.empty() || closing) return;
    {
      std::lock_guard lock(mutex);
      for (auto& item : more) items.push_back(std::move(item));
    }
    // The lock is released by now: a notify that called take() would otherwise deadlock on the
    // mutex.
    arrived.notify_all();
    if (notify) notify();
  }

  void warn(std::string text) { queue({ConnectionItem{std::nullopt, std::move(text)}}); }

  // Sends what the protocol asks to send and queues what it tells.
  void flush() {
    SignallingOutput out = signalling.take();
    for (auto& request : out.requests) {
      // With neither an open WebSocket nor a handshake under way the request is dropped, as for a
      // "destroy" made after the connection was lost.
      if (socket != nullptr && soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN)
        soup_websocket_connection_send_text(socket, request.c_str());
      else if (connecting)
        unsent.push_back(std::move(request));
    }
    std::vector<ConnectionItem> more;
    for (auto& warning : out.warnings) more.push_back(ConnectionItem{std::nullopt, std::move(warning)});
    for (auto& event : out.events) {
      // A join that failed (the server did not answer in time) needs no handshake still going.
      if (connecting && std::holds_alternative<SigJoinFailed>(event)) g_cancellable_cancel(cancellable);
      more.push_back(ConnectionItem{std::move(event), {}});
    }
    queue(std::move(more));
  }

  // `connecting` is cleared before the flush: otherwise the flush would cancel a handshake that
  // has ended already and keep requests that nothing will send.
  void lost(std::string reason) {
    connecting = false;
    unsent.clear();
    signalling.connection_lost(std::move(reason));
    flush();
  }

  void run();
  void connect();
  void begin_close();
};

namespace {

using State = JanusConnection::State;

gboolean on_tick(gpointer data) {
  auto* s = static_cast<State*>(data);
  s->signalling.tick(s->now());
  s->flush();
  return G_SOURCE_CONTINUE;
}

gboolean on_close_grace(gpointer data) {
  g_main_loop_quit(static_cast<State*>(data)->loop);
  return G_SOURCE_REMOVE;
}

void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
  auto* s = static_cast<State*>(data);
  if (s->closing) return;
  if (type != SOUP_WEBSOCKET_DATA_TEXT) {
    s->warn("RTC: a binary message from the server is dropped");
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
  // GBytes may give null for an empty message. The empty text then goes to the protocol, which
  // drops it with a warning as not JSON.
  s->signalling.on_message(std::string_view(bytes != nullptr ? bytes : "", size));
  s->flush();
}

// While closing, this is the server's half of the close and ends the loop before the grace time
// does. Otherwise the protocol is told, and the loop runs on until close().
void on_closed(SoupWebsocketConnection* socket, gpointer data) {
  auto* s = static_cast<State*>(data);
  if (s->closing) {
    g_main_loop_quit(s->loop);
    return;
  }
  const gushort code = soup_websocket_connection_get_close_code(socket);
  std::string reason = "the server closed the WebSocket";
  if (code != 0) reason += " (code " + std::to_string(code) + ")";
  s->lost(std::move(reason));
}

// Logs only; the protocol learns that the connection ended from on_closed.
void on_error(SoupWebsocketConnection*, GError* error, gpointer data) {
  static_cast<State*>(data)->warn(std::string("RTC: the WebSocket to the server: ") + error->message);
}

void on_connected(GObject* source, GAsyncResult* result, gpointer data) {
  auto* s = static_cast<State*>(data);
  GError* error = nullptr;
  SoupWebsocketConnection* socket = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
  if (socket == nullptr) {
    std::string reason = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    // begin_close() cancelled the handshake and waits for this callback, so there is nobody left
    // to tell.
    if (s->closing)
      g_main_loop_quit(s->loop);
    else
      s->lost(s->url + ": " + reason);  // nothing more when the join had failed already
    return;
  }
  s->socket = socket;
  s->connecting = false;
  // A server's SDP offers may exceed libsoup's default bound (128 KiB) on a large room.
  g_object_set(socket, "max-incoming-payload-size", static_cast<guint64>(4) << 20, nullptr);
  g_signal_connect(socket, "message", G_CALLBACK(on_message), s);
  g_signal_connect(socket, "closed", G_CALLBACK(on_closed), s);
  g_signal_connect(socket, "error", G_CALLBACK(on_error), s);
  // The handshake succeeded although a close had begun. The second begin_close() skips the
  // leaving, as `closing` is set, and closes the new WebSocket.
  if (s->closing) {
    s->begin_close();
    return;
  }
  for (const auto& request : std::exchange(s->unsent, {})) soup_websocket_connection_send_text(socket, request.c_str());
}

// libsoup makes the handshake from an http(s) address.
std::optional<std::string> handshake_address(const std::string& url) {
  if (url.rfind("ws://", 0) == 0) return "http://" + url.substr(5);
  if (url.rfind("wss://", 0) == 0) return "https://" + url.substr(6);
  return std::nullopt;
}

}  // namespace

void State::connect() {
  // The join's requests wait for the WebSocket; a connection that fails fails the join.
  signalling.join(params, now());
  // Set before the flush, so that the join's first request is kept in `unsent`. If the join was
  // refused at once, the flush cancels the handshake before it starts.
  connecting = true;
  flush();
  const auto address = handshake_address(url);
  SoupMessage* message = address ? soup_message_new(SOUP_METHOD_GET, address->c_str()) : nullptr;
  // Null for a scheme other than the two, and also for an address libsoup cannot parse.
  if (message == nullptr) {
    lost("the server's address \"" + url + "\" is not a ws:// or wss:// address");
    return;
  }
  char protocol[] = "janus-protocol";
  char* protocols[] = {protocol, nullptr};
  soup_session_websocket_connect_async(session, message, nullptr, protocols, G_PRIORITY_DEFAULT, cancellable,
                                       on_connected, this);
  g_object_unref(message);
}

// May run twice: from close(), and from on_connected when the handshake finished in spite of it.
void State::begin_close() {
  if (!closing) {
    // Leaving sends its requests while the WebSocket is open; nothing is queued after.
    signalling.leave();
    flush();
    closing = true;
  }
  // An open WebSocket gets a close frame and a handshake is cancelled, both with the grace timer
  // as a bound. With no connection left the loop quits at once. A WebSocket already closing
  // matches no branch and just gets the timer.
  if (socket != nullptr && soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_close(socket, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
  } else if (connecting) {
    g_cancellable_cancel(cancellable);  // on_connected ends the loop
  } else if (socket == nullptr || soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_CLOSED) {
    g_main_loop_quit(loop);
    return;
  }
  // The timer takes milliseconds: 0.5 s becomes 500. The context keeps its own reference to the
  // source, so ours can go at once.
  GSource* grace = g_timeout_source_new(static_cast<guint>(options.close_grace * 1000));
  g_source_set_callback(grace, on_close_grace, this, nullptr);
  g_source_attach(grace, context);
  g_source_unref(grace);
}

void State::run() {
  g_main_context_push_thread_default(context);
  // A session belongs to the thread-default context it is made in.
  session = soup_session_new();
  GSource* ticks = g_timeout_source_new(static_cast<guint>(options.tick_period * 1000));
  g_source_set_callback(ticks, on_tick, this, nullptr);
  g_source_attach(ticks, context);
  connect();
  g_main_loop_run(loop);
  g_source_destroy(ticks);
  g_source_unref(ticks);
  if (socket != nullptr) {
    // The handlers go first, so that the iterations below cannot call into the protocol through
    // this WebSocket.
    g_signal_handlers_disconnect_by_data(socket, this);
    g_clear_object(&socket);
  }
  // on_connected holds `this`. A handshake still going has to end here, before the destructor
  // deletes the state.
  g_cancellable_cancel(cancellable);
  // What is still pending (a cancelled handshake's callback, posted calls) finishes here.
  while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
  // Releasing the session can leave more work on the context, hence the second round.
  g_clear_object(&session);
  while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
  g_main_context_pop_thread_default(context);
}

JanusConnection::JanusConnection(std::string url, JoinParams params, ConnectionOptions options,
                                 std::function<void()> notify)
    : state_(new State(std::move(url), std::move(params), std::move(options), std::move(notify))) {
  // Returns without waiting for the join, whose result comes as an item. The thread holds the
  // state's pointer, not `this`.
  thread_ = std::thread([s = state_] { s->run(); });
}

JanusConnection::~JanusConnection() {
  // Joins the thread, so nothing uses the state when it is deleted.
  close();
  delete state_;
}

// Must not be called on the connection's thread (from `notify`, say), since it joins that thread.
void JanusConnection::close() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->ended) return;
    state_->ended = true;
  }
  auto* call = new std::function<void()>([s = state_] { s->begin_close(); });
  // The call runs in the loop after those posted earlier, having the same priority. GLib's destroy
  // callback frees the closure.
  g_main_context_invoke_full(
      state_->context, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      call, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  if (thread_.joinable()) thread_.join();
}

void JanusConnection::post(std::function<void(JanusSignalling&)> call) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->ended) return;
  }
  auto* job = new std::function<void()>([s = state_, call = std::move(call)] {
    // Catches a call that passed the check of `ended` but whose turn comes after begin_close().
    if (s->closing) return;
    call(s->signalling);
    s->flush();
  });
  g_main_context_invoke_full(
      state_->context, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::vector<ConnectionItem> JanusConnection::take() {
  std::lock_guard lock(state_->mutex);
  std::vector<ConnectionItem> out(std::make_move_iterator(state_->items.begin()),
                                  std::make_move_iterator(state_->items.end()));
  state_->items.clear();
  return out;
}

// The predicate covers spurious wakeups and items that were there already. Items queued before a
// close can still be had after it.
std::optional<ConnectionItem> JanusConnection::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  if (!state_->arrived.wait_for(lock, timeout, [this] { return !state_->items.empty(); })) return std::nullopt;
  ConnectionItem item = std::move(state_->items.front());
  state_->items.pop_front();
  return item;
}

void JanusConnection::publish(std::string offer_sdp) {
  // The lambda is mutable so that the text can be moved on into the protocol; the job runs once.
  post([sdp = std::move(offer_sdp)](JanusSignalling& s) mutable { s.publish(std::move(sdp)); });
}

void JanusConnection::answer_subscription(std::string answer_sdp) {
  post([sdp = std::move(answer_sdp)](JanusSignalling& s) mutable { s.answer_subscription(std::move(sdp)); });
}

void JanusConnection::trickle(Connection connection, std::string mid, int mline, std::string candidate) {
  post([=, mid = std::move(mid), candidate = std::move(candidate)](JanusSignalling& s) mutable {
    s.trickle(connection, std::move(mid), mline, std::move(candidate));
  });
}

void JanusConnection::bye_seen(std::uint32_t uid) {
  post([uid](JanusSignalling& s) { s.bye_seen(uid); });
}

}  // namespace platform::webrtc
