// The store's PostgreSQL connections, through libpq.

#include <libpq-fe.h>
#include <poll.h>

#include <map>
#include <memory>

#include "server/Database.h"

namespace sprig::server {
namespace {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Every statement of the store finds its rows by a key (or a batch's array of keys), so a plan
// made once per connection serves every run; by default PostgreSQL plans such a statement anew
// on each run whenever its generic plan does not look cheaper, which for the batches' statements
// over arrays was most of their cost. Set on each session, the first and every one after a reset.
bool StartSession(PGconn* conn) {
  PGresult* r = PQexec(conn, "SET plan_cache_mode = force_generic_plan");
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  return ok;
}

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  void Revive() override {
    // After a restart of the database (or a connection it ended) the next request works again.
    // An idle connection is sent nothing, except the server's last word before it closes it: one
    // with something to read is gone, and is made anew before a statement is lost on it.
    pollfd waiting{PQsocket(conn_), POLLIN, 0};
    if (PQstatus(conn_) != CONNECTION_OK || ::poll(&waiting, 1, 0) != 0) {
      PQreset(conn_);
      prepared_.clear();  // they ended with the old session
      if (PQstatus(conn_) == CONNECTION_OK) StartSession(conn_);
    }
  }

  Rows Run(std::string_view sql, const std::vector<Value>& values) override {
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size());
    std::vector<int> lengths(values.size()), formats(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
        texts[i] = std::to_string(*n);
      } else if (const auto* t = std::get_if<std::string>(&values[i])) {
        texts[i] = *t;
      } else {
        texts[i] = std::get<Bytes>(values[i]).bytes;
        formats[i] = 1;  // binary: bytea as it stands
      }
      pointers[i] = texts[i].data();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    const int n = static_cast<int>(values.size());
    Result r;
    if (values.empty()) {
      r.reset(PQexec(conn_, std::string(sql).c_str()));
    } else {
      // A statement with values is parsed and planned once per connection, then only run.
      auto it = prepared_.find(sql);
      if (it == prepared_.end()) {
        const std::string name = "s" + std::to_string(prepared_.size());
        Check(Result(PQprepare(conn_, name.c_str(), std::string(sql).c_str(), n, nullptr)));
        it = prepared_.emplace(std::string(sql), name).first;
      }
      r.reset(
          PQexecPrepared(conn_, it->second.c_str(), n, pointers.data(), lengths.data(), formats.data(), 0));
    }
    Check(r);
    Rows out;
    const int count = PQntuples(r.get()), columns = PQnfields(r.get());
    out.rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      auto& cells = out.rows.emplace_back();
      for (int c = 0; c < columns; ++c)
        cells.emplace_back(PQgetvalue(r.get(), row, c),
                           static_cast<std::size_t>(PQgetlength(r.get(), row, c)));
    }
    const char* changed = PQcmdTuples(r.get());
    out.changed = changed && *changed ? std::stoll(changed) : 0;
    return out;
  }

 private:
  void Check(const Result& r) {
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return;
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    std::string message = std::string("PostgreSQL: ") + PQerrorMessage(conn_);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    const std::string_view code = state ? state : "";
    throw StoreError(message, code == "23505", code == "40P01" || code == "40001");
  }

  PGconn* conn_;
  std::map<std::string, std::string, std::less<>> prepared_;  // statement text -> its name
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int connections, std::string* error) {
  std::vector<std::unique_ptr<Connection>> pool;
  for (int i = 0; i < std::max(1, connections); ++i) {
    // A database host that does not answer holds a request 5 s at most (an address that names its
    // own connect_timeout keeps it).
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"5", url.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK || !StartSession(conn)) {
      // libpq's message names host and cause, never the password of the address.
      std::string message = conn ? PQerrorMessage(conn) : "out of memory";
      while (!message.empty() && message.back() == '\n') message.pop_back();
      *error = "cannot connect to the database: " + message;
      PQfinish(conn);
      return nullptr;
    }
    pool.push_back(std::make_unique<PostgresConnection>(conn));
    // Notices (such as "relation already exists, skipping") are not the server's log.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
  }
  return std::make_unique<Database>(Dialect::Postgres, std::move(pool));
}

}  // namespace sprig::server
