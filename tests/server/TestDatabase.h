#pragma once
// The two stores the server tests run against: SQLite in the test's data folder,
// and PostgreSQL: a real cluster of this test process (scripts/pg-cluster, from
// Debian's binaries), started by the first test that needs it and stopped when
// the process ends, with a fresh database for each test. No file of the cluster
// may grow beyond kFileLimit (its tests' tables stay far below it): a test that
// fills a table to that size sees what a full disk does to the server.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sprig::server::testing {

enum class StoreKind { Sqlite, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Sqlite ? "Sqlite" : "Postgres");
}

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

class TestCluster {
 public:
  // A cluster in a fresh folder under /tmp (reachable by the user the cluster runs as).
  // `extra`: more options of scripts/pg-cluster start. Nothing (and a test failure) when it
  // cannot start.
  static std::unique_ptr<TestCluster> Start(const std::vector<std::string>& extra) {
    char folder[] = "/tmp/sw-pg-test.XXXXXX";
    if (!::mkdtemp(folder)) {
      ADD_FAILURE() << "no folder for the PostgreSQL cluster";
      return nullptr;
    }
    std::unique_ptr<TestCluster> cluster(new TestCluster(folder));
    cluster->start_ = std::string(SW_SOURCE_DIR "/scripts/pg-cluster start ") + folder;
    for (const auto& e : extra) cluster->start_ += " " + e;
    // A test process that crashes (or is killed at a time-out) leaves no cluster behind.
    cluster->start_ += " --owner " + std::to_string(::getpid());
    if (!cluster->Run()) return nullptr;
    return cluster;
  }

  // Stops the cluster at once (an immediate shutdown, as in a crash).
  bool Stop() {
    const std::string stop = std::string(SW_SOURCE_DIR "/scripts/pg-cluster stop ") + folder_;
    return std::system(stop.c_str()) == 0;
  }
  // Starts it again; true once it answers.
  bool Restart() { return Run(); }

  static constexpr std::int64_t kFileLimit = 16 * 1024 * 1024;

  // This process's cluster.
  static TestCluster* Shared() {
    static std::unique_ptr<TestCluster> shared =
        Start({"--fast", "--file-limit", std::to_string(kFileLimit)});
    return shared.get();
  }

  ~TestCluster() {
    const std::string command =
        std::string(SW_SOURCE_DIR "/scripts/pg-cluster stop ") + folder_ + " --remove";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not stop %s\n", folder_.c_str());
  }

  std::string Url(const std::string& database) const {
    return "postgresql://sprigwells@/" + database + query_;
  }

  // Runs `sql` in `database`; the error text, empty on success.
  std::string Run(const std::string& database, const std::string& sql) const {
    PGconn* c = PQconnectdb(Url(database).c_str());
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    std::string error;
    if (PQstatus(c) != CONNECTION_OK) {
      error = PQerrorMessage(c);
    } else {
      PGresult* r = PQexec(c, sql.c_str());
      const auto status = PQresultStatus(r);
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = PQerrorMessage(c);
      PQclear(r);
    }
    PQfinish(c);
    return error;
  }

  // A fresh, empty database; its address.
  std::string CreateDatabase(const std::string& name) const {
    Run("postgres", "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    const std::string error = Run("postgres", "CREATE DATABASE " + name);
    EXPECT_EQ(error, "") << name;
    return Url(name);
  }
  void DropDatabase(const std::string& name) const {
    Run("postgres", "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  }

 private:
  explicit TestCluster(std::string folder) : folder_(std::move(folder)) {}

  // Starts it; true once it answers.
  bool Run() {
    std::string out;
    if (FILE* p = ::popen(start_.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
      if (::pclose(p) != 0) out.clear();
    }
    const auto at = out.find("postgresql://sprigwells@/postgres?");
    if (at == std::string::npos) {
      ADD_FAILURE() << "the PostgreSQL cluster did not start (" << start_ << ")";
      return false;
    }
    query_ = out.substr(at + std::string("postgresql://sprigwells@/postgres").size());
    while (!query_.empty() && query_.back() == '\n') query_.pop_back();
    return true;
  }

  std::string folder_;
  std::string start_;  // the command that starts it
  std::string query_;  // "?host=FOLDER&port=5432"
};

// A database name for the running test: letters, digits and "_" only.
inline std::string TestDatabaseName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "sw_";
  for (const char c : std::string(info->test_suite_name()) + "_" + info->name())
    name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  return name.substr(0, 50) + "_" + std::to_string(::getpid());
}

}  // namespace sprig::server::testing
