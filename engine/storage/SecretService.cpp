// Credentials in the desktop's Secret Service (org.freedesktop.secrets on the
// D-Bus session bus) through libsecret. Items carry two attributes, the
// application and the key, and the value as bytes.

#include "engine/storage/CredentialPlaces.h"

#if SW_HAVE_LIBSECRET

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>

namespace sw::credentials {
namespace {

constexpr const char* kSecretsName = "org.freedesktop.secrets";
constexpr int kBusQueryTimeoutMs = 1500;

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "com.sprigwells.Credential",
      SECRET_SCHEMA_NONE,
      {
          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
  };
  return &schema;
}

// Takes the message of a GError and frees it. libsecret's messages describe
// the service and the call, never the secret.
std::string Consume(GError*& error, std::string_view fallback) {
  std::string message = error && error->message ? error->message : std::string(fallback);
  g_clear_error(&error);
  return message;
}

struct HashTableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableDeleter>;

class SecretServicePlace final : public CredentialStore::Place {
 public:
  SecretServicePlace(std::string application, GDBusConnection* bus)
      : application_(std::move(application)), bus_(bus) {}
  ~SecretServicePlace() override {
    if (bus_) g_object_unref(bus_);
  }
  SecretServicePlace(const SecretServicePlace&) = delete;
  SecretServicePlace& operator=(const SecretServicePlace&) = delete;

  Result<std::optional<std::string>> Get(std::string_view key) const override {
    auto attributes = AttributesFor(key);
    if (!attributes) return Error{"credentials: key is not valid UTF-8"};
    GError* error = nullptr;
    SecretValue* value = secret_password_lookupv_binary_sync(Schema(), attributes.get(), nullptr, &error);
    if (error)
      return MakeError("credentials: Secret Service lookup failed: " + Consume(error, "unknown error"));
    if (!value) return std::optional<std::string>();
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    std::optional<std::string> result(std::in_place, data, length);
    secret_value_unref(value);
    return result;
  }

  Status Set(std::string_view key, std::string_view value) override {
    auto attributes = AttributesFor(key);
    if (!attributes) return MakeError("credentials: key is not valid UTF-8");
    SecretValue* secret =
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream");
    const std::string label = "Sprigwells: " + std::string(key);
    GError* error = nullptr;
    const gboolean stored = secret_password_storev_binary_sync(
        Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr, &error);
    secret_value_unref(secret);
    if (!stored || error) return MakeError("Secret Service store failed: " + Consume(error, "refused"));
    return Status::Ok();
  }

  Status Delete(std::string_view key) override {
    auto attributes = AttributesFor(key);
    if (!attributes) return MakeError("credentials: key is not valid UTF-8");
    GError* error = nullptr;
    // FALSE without an error means there was nothing to remove.
    secret_password_clearv_sync(Schema(), attributes.get(), nullptr, &error);
    if (error)
      return MakeError("credentials: Secret Service delete failed: " + Consume(error, "unknown error"));
    return Status::Ok();
  }

 private:
  Attributes AttributesFor(std::string_view key) const {
    if (!g_utf8_validate(key.data(), static_cast<gssize>(key.size()), nullptr)) return nullptr;
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("application"), g_strdup(application_.c_str()));
    g_hash_table_insert(table.get(), g_strdup("key"), g_strndup(key.data(), key.size()));
    return table;
  }

  std::string application_;
  GDBusConnection* bus_;
};

bool CallBool(GDBusConnection* connection, const char* method, bool& answer, std::string& reason) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method,
                                                g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NONE, kBusQueryTimeoutMs, nullptr, &error);
  if (!reply) {
    reason = "session bus query failed: " + Consume(error, "no reply");
    return false;
  }
  gboolean value = FALSE;
  g_variant_get(reply, "(b)", &value);
  g_variant_unref(reply);
  answer = value;
  return true;
}

bool Activatable(GDBusConnection* connection, std::string& reason) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                                                kBusQueryTimeoutMs, nullptr, &error);
  if (!reply) {
    reason = "session bus query failed: " + Consume(error, "no reply");
    return false;
  }
  GVariantIter* names = nullptr;
  g_variant_get(reply, "(as)", &names);
  bool found = false;
  const gchar* name = nullptr;
  while (!found && g_variant_iter_next(names, "&s", &name)) found = std::strcmp(name, kSecretsName) == 0;
  g_variant_iter_free(names);
  g_variant_unref(reply);
  return found;
}

}  // namespace

bool SecretServiceOffered(std::string& reason) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    reason = "no session bus";
    return false;
  }
  // A private connection for the question, so that nothing is left behind and
  // the process-wide session bus connection is only made once the answer is
  // yes.
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) {
    reason = "cannot reach the session bus: " + Consume(error, "unknown error");
    return false;
  }
  bool owned = false;
  bool offered =
      CallBool(connection, "NameHasOwner", owned, reason) && (owned || Activatable(connection, reason));
  if (!offered && reason.empty()) reason = "no Secret Service on the session bus";
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  g_object_unref(connection);
  return offered;
}

Result<std::unique_ptr<CredentialStore::Place>> OpenSecretServicePlace(const std::string& application) {
  // libsecret talks over the process-wide session bus connection, which by
  // default ends the process when the bus goes away. A game should lose its
  // keyring, not its life, so that is switched off before libsecret uses it.
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return MakeError("cannot reach the session bus: " + Consume(error, "unknown error"));
  g_dbus_connection_set_exit_on_close(bus, FALSE);

  auto place = std::make_unique<SecretServicePlace>(application, bus);
  // A lookup opens the service and its session: proof that it answers.
  auto probe = place->Get("sprigwells-probe");
  if (!probe) return Error{probe.error()};
  return std::unique_ptr<CredentialStore::Place>(std::move(place));
}

}  // namespace sw::credentials

#else  // without libsecret

namespace sw::credentials {

bool SecretServiceOffered(std::string& reason) {
  reason = "built without Secret Service support";
  return false;
}

Result<std::unique_ptr<CredentialStore::Place>> OpenSecretServicePlace(const std::string&) {
  return MakeError("built without Secret Service support");
}

}  // namespace sw::credentials

#endif
