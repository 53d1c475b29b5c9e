// Credentials in the desktop's Secret Service (org.freedesktop.secrets on the
// D-Bus session bus) through libsecret. Items carry two attributes, the
// application and the key, and the value as bytes.
//
// libsecret, and the GIO, GObject and GLib it brings (with libmount, libblkid,
// libselinux, libgcrypt...), is loaded with dlopen only once a session bus
// address is set: most starts (a tablet build, CI) have none, and then none
// of those libraries is mapped into the game. The headers still give the
// types; every function, including those GLib macros expand to, is called
// through one table resolved with dlsym.

#include "engine/storage/CredentialPlaces.h"

#if SW_HAVE_LIBSECRET

#include <dlfcn.h>
#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>

namespace sw::credentials {
namespace {

constexpr const char* kSecretsName = "org.freedesktop.secrets";
constexpr int kBusQueryTimeoutMs = 1500;
constexpr const char* kLibrary = "libsecret-1.so.0";

// Every libsecret, GIO and GLib function this file calls.
#define SW_SECRET_FUNCTIONS(X)              \
  X(g_clear_error)                          \
  X(g_free)                                 \
  X(g_strdup)                               \
  X(g_strndup)                              \
  X(g_str_hash)                             \
  X(g_str_equal)                            \
  X(g_utf8_validate)                        \
  X(g_hash_table_new_full)                  \
  X(g_hash_table_insert)                    \
  X(g_hash_table_unref)                     \
  X(g_variant_new)                          \
  X(g_variant_get)                          \
  X(g_variant_unref)                        \
  X(g_variant_iter_next)                    \
  X(g_variant_iter_free)                    \
  X(g_variant_type_checked_)                \
  X(g_object_unref)                         \
  X(g_bus_get_sync)                         \
  X(g_dbus_connection_new_for_address_sync) \
  X(g_dbus_connection_call_sync)            \
  X(g_dbus_connection_close_sync)           \
  X(g_dbus_connection_set_exit_on_close)    \
  X(secret_password_lookupv_binary_sync)    \
  X(secret_password_storev_binary_sync)     \
  X(secret_password_clearv_sync)            \
  X(secret_value_new)                       \
  X(secret_value_get)                       \
  X(secret_value_unref)

// Members are named with a trailing underscore so that a GLib macro of the
// same name as a function never expands at a call through the table.
struct SecretApi {
#define SW_SECRET_MEMBER(name) decltype(&::name) name##_ = nullptr;
  SW_SECRET_FUNCTIONS(SW_SECRET_MEMBER)
#undef SW_SECRET_MEMBER
};

struct LoadedApi {
  SecretApi api;
  bool ok = false;
  std::string reason;
};

// Loads libsecret once per process, or says why it cannot. The library is
// never unloaded: GLib cannot be, safely.
const LoadedApi& Loaded() {
  static const LoadedApi loaded = [] {
    LoadedApi result;
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      result.reason = std::string("cannot load libsecret: ") + (why ? why : kLibrary);
      return result;
    }
#define SW_SECRET_RESOLVE(name)                                                                 \
  result.api.name##_ = reinterpret_cast<decltype(result.api.name##_)>(::dlsym(library, #name)); \
  if (!result.api.name##_) {                                                                    \
    result.reason = std::string(kLibrary) + " lacks " #name;                                    \
    return result;                                                                              \
  }
    SW_SECRET_FUNCTIONS(SW_SECRET_RESOLVE)
#undef SW_SECRET_RESOLVE
    result.ok = true;
    return result;
  }();
  return loaded;
}

// The table; every caller runs after SecretServiceOffered or
// OpenSecretServicePlace found it loaded.
const SecretApi& Api() {
  return Loaded().api;
}

const GVariantType* VariantType(const char* type) {
  return Api().g_variant_type_checked__(type);
}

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
  Api().g_clear_error_(&error);
  return message;
}

struct HashTableDeleter {
  void operator()(GHashTable* table) const { Api().g_hash_table_unref_(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableDeleter>;

class SecretServicePlace final : public CredentialStore::Place {
 public:
  SecretServicePlace(std::string application, GDBusConnection* bus)
      : application_(std::move(application)), bus_(bus) {}
  ~SecretServicePlace() override {
    if (bus_) Api().g_object_unref_(bus_);
  }
  SecretServicePlace(const SecretServicePlace&) = delete;
  SecretServicePlace& operator=(const SecretServicePlace&) = delete;

  Result<std::optional<std::string>> Get(std::string_view key) const override {
    auto attributes = AttributesFor(key);
    if (!attributes) return Error{"credentials: key is not valid UTF-8"};
    GError* error = nullptr;
    SecretValue* value =
        Api().secret_password_lookupv_binary_sync_(Schema(), attributes.get(), nullptr, &error);
    if (error)
      return MakeError("credentials: Secret Service lookup failed: " + Consume(error, "unknown error"));
    if (!value) return std::optional<std::string>();
    gsize length = 0;
    const gchar* data = Api().secret_value_get_(value, &length);
    std::optional<std::string> result(std::in_place, data, length);
    Api().secret_value_unref_(value);
    return result;
  }

  Status Set(std::string_view key, std::string_view value) override {
    auto attributes = AttributesFor(key);
    if (!attributes) return MakeError("credentials: key is not valid UTF-8");
    SecretValue* secret =
        Api().secret_value_new_(value.data(), static_cast<gssize>(value.size()), "application/octet-stream");
    const std::string label = "Sprigwells: " + std::string(key);
    GError* error = nullptr;
    const gboolean stored = Api().secret_password_storev_binary_sync_(
        Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr, &error);
    Api().secret_value_unref_(secret);
    if (!stored || error) return MakeError("Secret Service store failed: " + Consume(error, "refused"));
    return Status::Ok();
  }

  Status Delete(std::string_view key) override {
    auto attributes = AttributesFor(key);
    if (!attributes) return MakeError("credentials: key is not valid UTF-8");
    GError* error = nullptr;
    // FALSE without an error means there was nothing to remove.
    Api().secret_password_clearv_sync_(Schema(), attributes.get(), nullptr, &error);
    if (error)
      return MakeError("credentials: Secret Service delete failed: " + Consume(error, "unknown error"));
    return Status::Ok();
  }

 private:
  Attributes AttributesFor(std::string_view key) const {
    if (!Api().g_utf8_validate_(key.data(), static_cast<gssize>(key.size()), nullptr)) return nullptr;
    Attributes table(
        Api().g_hash_table_new_full_(Api().g_str_hash_, Api().g_str_equal_, Api().g_free_, Api().g_free_));
    Api().g_hash_table_insert_(table.get(), Api().g_strdup_("application"),
                               Api().g_strdup_(application_.c_str()));
    Api().g_hash_table_insert_(table.get(), Api().g_strdup_("key"), Api().g_strndup_(key.data(), key.size()));
    return table;
  }

  std::string application_;
  GDBusConnection* bus_;
};

bool CallBool(GDBusConnection* connection, const char* method, bool& answer, std::string& reason) {
  GError* error = nullptr;
  GVariant* reply = Api().g_dbus_connection_call_sync_(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      Api().g_variant_new_("(s)", kSecretsName), VariantType("(b)"), G_DBUS_CALL_FLAGS_NONE,
      kBusQueryTimeoutMs, nullptr, &error);
  if (!reply) {
    reason = "session bus query failed: " + Consume(error, "no reply");
    return false;
  }
  gboolean value = FALSE;
  Api().g_variant_get_(reply, "(b)", &value);
  Api().g_variant_unref_(reply);
  answer = value;
  return true;
}

bool Activatable(GDBusConnection* connection, std::string& reason) {
  GError* error = nullptr;
  GVariant* reply = Api().g_dbus_connection_call_sync_(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "ListActivatableNames", nullptr, VariantType("(as)"), G_DBUS_CALL_FLAGS_NONE, kBusQueryTimeoutMs,
      nullptr, &error);
  if (!reply) {
    reason = "session bus query failed: " + Consume(error, "no reply");
    return false;
  }
  GVariantIter* names = nullptr;
  Api().g_variant_get_(reply, "(as)", &names);
  bool found = false;
  const gchar* name = nullptr;
  while (!found && Api().g_variant_iter_next_(names, "&s", &name))
    found = std::strcmp(name, kSecretsName) == 0;
  Api().g_variant_iter_free_(names);
  Api().g_variant_unref_(reply);
  return found;
}

}  // namespace

bool SecretServiceOffered(std::string& reason) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    reason = "no session bus";
    return false;
  }
  if (const LoadedApi& loaded = Loaded(); !loaded.ok) {
    reason = loaded.reason;
    return false;
  }
  // A private connection for the question, so that nothing is left behind and
  // the process-wide session bus connection is only made once the answer is
  // yes.
  GError* error = nullptr;
  GDBusConnection* connection = Api().g_dbus_connection_new_for_address_sync_(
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
  Api().g_dbus_connection_close_sync_(connection, nullptr, nullptr);
  Api().g_object_unref_(connection);
  return offered;
}

Result<std::unique_ptr<CredentialStore::Place>> OpenSecretServicePlace(const std::string& application) {
  // libsecret talks over the process-wide session bus connection, which by
  // default ends the process when the bus goes away. A game should lose its
  // keyring, not its life, so that is switched off before libsecret uses it.
  if (const LoadedApi& loaded = Loaded(); !loaded.ok) return MakeError(loaded.reason);
  GError* error = nullptr;
  GDBusConnection* bus = Api().g_bus_get_sync_(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return MakeError("cannot reach the session bus: " + Consume(error, "unknown error"));
  Api().g_dbus_connection_set_exit_on_close_(bus, FALSE);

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
