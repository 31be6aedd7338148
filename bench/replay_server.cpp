// zendel-replay: recorded replies served from memory on 127.0.0.1, so that a benchmark times the
// plug-in and the transfer rather than the sandbox building its replies.
//
//   zendel-replay --record DIR --upstream http://127.0.0.1:PORT
//       passes every request on to the upstream and writes the exchange to DIR;
//   zendel-replay --replay DIR [--replay DIR ...]
//       answers a request whose method and target (path with query) were recorded with the
//       recorded status, head and body, and any other with 404 (named on stderr).
//
// Both print "listening on http://127.0.0.1:<port>" when ready and stop on SIGTERM or SIGINT.
//
// A recording is DIR/requests.tsv, one "METHOD<TAB>TARGET<TAB>N" line per request in the order
// they came, and for each N the reply as N.head (status on the first line, then "Name: value"
// lines) and N.body (the bytes as sent, still content-encoded). Bodies go out with
// Content-Length, as recorded and never re-encoded.

#include <httplib.h>
#include <signal.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Reply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> head;
  std::string content_type;
  std::string body;
};

std::string Lower(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Head fields that describe the connection or the framing: the server writes its own.
bool IsFramingField(const std::string& name) {
  std::string lower = Lower(name);
  return lower == "content-length" || lower == "transfer-encoding" || lower == "connection" ||
         lower == "keep-alive";
}

// Adds a recorded head field to `reply`; the content type goes with the body.
void AddField(Reply& reply, const std::string& name, const std::string& value) {
  if (Lower(name) == "content-type") {
    reply.content_type = value;
  } else if (!IsFramingField(name)) {
    reply.head.emplace_back(name, value);
  }
}

std::string Key(const std::string& method, const std::string& target) {
  return method + " " + target;
}

void Send(std::shared_ptr<const Reply> reply, httplib::Response& res) {
  res.status = reply->status;
  for (const auto& [name, value] : reply->head) res.set_header(name, value);
  if (reply->body.empty()) {
    res.set_content("", reply->content_type);
    return;
  }
  // A provider of known length goes out with Content-Length and is never compressed again.
  std::size_t size = reply->body.size();
  std::string type = reply->content_type;
  res.set_content_provider(size, type,
                           [reply](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(reply->body.data() + offset, length);
                           });
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = std::move(buffer).str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  return static_cast<bool>(out.flush());
}

bool LoadReply(const std::string& prefix, Reply& reply) {
  std::string head;
  if (!ReadFile(prefix + ".head", head) || !ReadFile(prefix + ".body", reply.body)) return false;
  std::istringstream lines(head);
  std::string line;
  if (!std::getline(lines, line)) return false;
  reply.status = std::atoi(line.c_str());
  while (std::getline(lines, line)) {
    auto colon = line.find(": ");
    if (colon == std::string::npos) return false;
    AddField(reply, line.substr(0, colon), line.substr(colon + 2));
  }
  return reply.status >= 100;
}

// Loads every recording in `dirs`; the first reply recorded for a request wins.
bool LoadRecordings(const std::vector<std::string>& dirs,
                    std::map<std::string, std::shared_ptr<const Reply>>& replies) {
  for (const auto& dir : dirs) {
    std::ifstream index(dir + "/requests.tsv");
    if (!index) {
      std::cerr << "zendel-replay: cannot read " << dir << "/requests.tsv\n";
      return false;
    }
    std::string line;
    while (std::getline(index, line)) {
      std::istringstream fields(line);
      std::string method, target, n;
      if (!std::getline(fields, method, '\t') || !std::getline(fields, target, '\t') ||
          !std::getline(fields, n)) {
        std::cerr << "zendel-replay: bad line in " << dir << "/requests.tsv: " << line << "\n";
        return false;
      }
      if (replies.contains(Key(method, target))) continue;
      auto reply = std::make_shared<Reply>();
      if (!LoadReply(dir + "/" + n, *reply)) {
        std::cerr << "zendel-replay: cannot read reply " << dir << "/" << n << "\n";
        return false;
      }
      replies.emplace(Key(method, target), std::move(reply));
    }
  }
  return true;
}

// Passes requests on to the upstream and writes each exchange to the recording.
class Recorder {
 public:
  Recorder(std::string dir, const std::string& upstream)
      : dir_(std::move(dir)), client_(upstream), index_(dir_ + "/requests.tsv") {
    client_.set_decompress(false);  // the body is kept as sent
    client_.set_url_encode(false);  // and the target as the plug-in wrote it
    client_.set_read_timeout(300, 0);
  }

  bool ok() const { return static_cast<bool>(index_); }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mu_);
    httplib::Request forward;
    forward.method = req.method;
    forward.path = req.target;
    forward.body = req.body;
    for (const auto& [name, value] : req.headers) {
      if (!IsFramingField(name)) forward.headers.emplace(name, value);
    }
    forward.headers.erase("Host");
    forward.headers.erase("REMOTE_ADDR");
    forward.headers.erase("REMOTE_PORT");
    forward.headers.erase("LOCAL_ADDR");
    forward.headers.erase("LOCAL_PORT");
    auto result = client_.send(forward);
    if (!result) {
      std::cerr << "zendel-replay: upstream failed for " << Key(req.method, req.target) << ": "
                << httplib::to_string(result.error()) << "\n";
      res.status = 502;
      return;
    }
    auto reply = std::make_shared<Reply>();
    reply->status = result->status;
    reply->body = std::move(result->body);
    std::string head = std::to_string(reply->status) + "\n";
    for (const auto& [name, value] : result->headers) {
      head += name + ": " + value + "\n";
      AddField(*reply, name, value);
    }
    std::string prefix = dir_ + "/" + std::to_string(count_);
    if (!WriteFile(prefix + ".head", head) || !WriteFile(prefix + ".body", reply->body)) {
      std::cerr << "zendel-replay: cannot write " << prefix << "\n";
      res.status = 500;
      return;
    }
    index_ << req.method << '\t' << req.target << '\t' << count_ << std::endl;
    ++count_;
    Send(std::move(reply), res);
  }

 private:
  std::mutex mu_;
  std::string dir_;
  httplib::Client client_;
  std::ofstream index_;
  int count_ = 0;
};

const char kUsage[] =
    "usage: zendel-replay --record DIR --upstream URL\n"
    "       zendel-replay --replay DIR [--replay DIR ...]\n";

}  // namespace

int main(int argc, char** argv) {
  std::string record_dir, upstream;
  std::vector<std::string> replay_dirs;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    if (name == "--record") {
      record_dir = argv[i + 1];
    } else if (name == "--upstream") {
      upstream = argv[i + 1];
    } else if (name == "--replay") {
      replay_dirs.push_back(argv[i + 1]);
    } else {
      argc = 0;
    }
  }
  if (argc % 2 == 0 || record_dir.empty() == replay_dirs.empty() ||
      record_dir.empty() != upstream.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  // Signals are taken by this thread; the listener threads inherit the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  httplib::Server server;
  // The head and the body go out in separate writes; without this the body can wait for the
  // client's delayed acknowledgement (about 40 ms a reply), which the plug-in would be timed for.
  server.set_tcp_nodelay(true);
  std::map<std::string, std::shared_ptr<const Reply>> replies;
  std::unique_ptr<Recorder> recorder;
  httplib::Server::Handler handler;
  if (!record_dir.empty()) {
    recorder = std::make_unique<Recorder>(record_dir, upstream);
    if (!recorder->ok()) {
      std::cerr << "zendel-replay: cannot write " << record_dir << "/requests.tsv\n";
      return 1;
    }
    handler = [&](const httplib::Request& req, httplib::Response& res) {
      recorder->Handle(req, res);
    };
  } else {
    if (!LoadRecordings(replay_dirs, replies)) return 1;
    handler = [&](const httplib::Request& req, httplib::Response& res) {
      auto found = replies.find(Key(req.method, req.target));
      if (found == replies.end()) {
        std::cerr << "zendel-replay: no recording for " << Key(req.method, req.target)
                  << std::endl;
        res.status = 404;
        return;
      }
      Send(found->second, res);
    };
  }
  // A request without Content-Length or Transfer-Encoding has no body; the library refuses such
  // a POST or PUT before its handlers run, so these are answered before routing.
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    handler(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Delete(".*", handler);
  server.Patch(".*", handler);

  int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) {
    std::cerr << "zendel-replay: cannot listen on 127.0.0.1\n";
    return 1;
  }
  std::thread listener([&] { server.listen_after_bind(); });
  std::cout << "listening on http://127.0.0.1:" << port << std::endl;

  int received = 0;
  sigwait(&stop_signals, &received);
  server.stop();
  listener.join();
  return 0;
}
