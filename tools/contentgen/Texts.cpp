/*
 * Builds the game's table of texts, one row per key with its English and its Spanish wording. The
 * rows come from three sources, joined in a fixed order: the constant list of interface texts, one
 * row for each category of the plan, and one row for each pairing of a cohort-dependent key with a
 * cohort. A cohort row takes its wording from the small variant map if the cohort has an entry
 * there, and otherwise repeats the plain text. The work is done once, at the first request, and
 * later requests get the same finished table.
 */
#include "tools/contentgen/Texts.h"

#include <map>

#include "tools/contentgen/Plan.h"

namespace sw::contentgen {

namespace {

// Keys the game's code passes itself, then the labels of our scenes. Texts
// with "$1", "$2" take placeholders.
const std::vector<TextEntry> kFixed = {
    // Popups and alerts.
    {"noInternet", "No internet connection. Please connect and try again.",
     "No hay conexión a internet. Conéctate e inténtalo de nuevo."},
    {"genericErrorTitle", "Oops!", "¡Vaya!"},
    {"genericErrorBody", "Something went wrong. Please try again later.",
     "Algo salió mal. Inténtalo de nuevo más tarde."},
    {"updatePopUpTitle", "New version!", "¡Nueva versión!"},
    {"updatePopUpMessage", "Sprigwells has new puzzles and improvements. Have fun!",
     "Sprigwells tiene puzles nuevos y mejoras. ¡Que te diviertas!"},
    {"updatePopUpCta", "Let's play!", "¡A jugar!"},
    {"downloadOnlineTitle", "More puzzles", "Más puzles"},
    {"downloadOnlineMessage",
     "Some puzzles are downloaded the first time you open them. Stay connected to the internet to play them.",
     "Algunos puzles se descargan la primera vez que los abres. Mantente conectado a internet para "
     "jugarlos."},
    {"downloadOfflineTitle", "No connection", "Sin conexión"},
    {"downloadOfflineMessage", "This puzzle needs to be downloaded. Connect to the internet and try again.",
     "Hay que descargar este puzle. Conéctate a internet e inténtalo de nuevo."},
    {"dailyChallengeCountdownCta", "Play again", "Jugar otra vez"},
    // Loading screen sentences.
    {"loadingScreenCopy_1", "Looking behind the clouds...", "Mirando detrás de las nubes..."},
    {"loadingScreenCopy_2", "Polishing the magnifying glass...", "Limpiando la lupa..."},
    {"loadingScreenCopy_3", "Waking up the animals...", "Despertando a los animales..."},
    {"loadingScreenCopy_4", "Hiding the objects...", "Escondiendo los objetos..."},
    {"loadingScreenCopy_5", "Painting the picture...", "Pintando el dibujo..."},
    // E-mail, password reset, login and registration.
    {"acceptTermsMessage", "Please accept the terms to continue.", "Acepta las condiciones para continuar."},
    {"world0EmailError", "Please enter a valid e-mail address.",
     "Escribe una dirección de correo electrónico válida."},
    {"INVALID", "Please enter your e-mail address.", "Escribe tu dirección de correo electrónico."},
    {"LOCKED", "This account is locked. Please contact support.",
     "Esta cuenta está bloqueada. Ponte en contacto con el servicio de ayuda."},
    {"loginPageError", "The e-mail address or the password is not correct.",
     "La dirección de correo electrónico o la contraseña no son correctas."},
    {"registerField_email", "E-mail", "Correo electrónico"},
    {"registerField_password", "Password", "Contraseña"},
    {"registerField_passwordConfirmation", "Password confirmation", "Confirmación de contraseña"},
    {"registerField_firstName", "First name", "Nombre"},
    {"registerField_lastName", "Last name", "Apellidos"},
    {"CANT_BE_BLANK", "$1 can't be blank.", "El campo «$1» no puede estar vacío."},
    {"TOO_SHORT", "$1 is too short: use at least 8 characters.",
     "El campo «$1» es demasiado corto: usa al menos 8 caracteres."},
    {"MUST_CONTAIN_NUMBER", "$1 must contain a number.", "El campo «$1» debe contener un número."},
    // Further refusal codes of the reference backend (docs/server.md).
    {"TAKEN", "$1 is already used by another account.", "El campo «$1» ya lo usa otra cuenta."},
    {"DOESNT_MATCH", "$1 does not match the password.", "El campo «$1» no coincide con la contraseña."},
    {"TOO_LONG", "$1 is too long.", "El campo «$1» es demasiado largo."},
    // Notification pre-prompt (first showing: the scene's keys; second showing: the code's keys).
    {"preprompt1header", "Stay in the loop!", "¡No te pierdas nada!"},
    {"prepromptmessage1", "Allow notifications to hear about new puzzles and daily challenges.",
     "Permite las notificaciones para enterarte de los puzles nuevos y los retos diarios."},
    {"preprompt1button1", "Not now", "Ahora no"},
    {"prepromptAccept", "Allow", "Permitir"},
    {"preprompt2header", "Don't miss new puzzles!", "¡No te pierdas los puzles nuevos!"},
    {"prepromptmessage2", "Turn on notifications and we'll tell you when a new challenge is ready.",
     "Activa las notificaciones y te avisaremos cuando haya un reto nuevo."},
    {"preprompt2button1", "No, thanks", "No, gracias"},
    // Menu.
    {"menuPlayed", "played", "jugados"},
    {"categoryLockOne", "Play $1 more puzzle to open this page", "Juega $1 puzle más para abrir esta página"},
    {"categoryLockMany", "Play $1 more puzzles to open this page",
     "Juega $1 puzles más para abrir esta página"},
    {"menuParents", "Parents", "Padres"},
    {"menuSettings", "Settings", "Ajustes"},
    {"dailyChallengeTitle", "Daily challenge", "Reto diario"},
    {"dailyChallengePlay", "Play", "Jugar"},
    {"dailyChallengeNextIn", "Next challenge in", "Próximo reto en"},
    {"dailyChallengeError", "We couldn't load today's challenge.", "No hemos podido cargar el reto de hoy."},
    {"dailyChallengeNoInternet", "Connect to the internet to play today's challenge.",
     "Conéctate a internet para jugar el reto de hoy."},
    {"dailyChallengeUpdate", "Update the app to play this challenge.",
     "Actualiza la aplicación para jugar este reto."},
    {"buttonRetry", "Try again", "Reintentar"},
    {"buttonUpdate", "Update", "Actualizar"},
    {"buttonPlay", "Play", "Jugar"},
    {"buttonClose", "Close", "Cerrar"},
    {"buttonOk", "OK", "Vale"},
    {"monthlyPuzzleTitle", "Puzzle of the month", "Puzle del mes"},
    {"seasonalBannerTitle", "Puzzles of the season", "Puzles de temporada"},
    {"seasonalBannerCta", "Let's go!", "¡Vamos!"},
    {"emailBannerTitle", "News for grown-ups", "Novedades para adultos"},
    {"emailBannerMessage", "Get news about new puzzles by e-mail.",
     "Recibe novedades sobre los puzles nuevos por correo electrónico."},
    {"emailBannerSuccess", "Thank you! You're on the list.", "¡Gracias! Ya estás en la lista."},
    {"crossPromoTitle", "More games for little ones", "Más juegos para los peques"},
    {"crossPromoCta", "See more", "Ver más"},
    // Puzzle, pause and race.
    {"pauseTitle", "Paused", "Pausa"},
    {"pauseResume", "Continue", "Continuar"},
    {"pauseHome", "Menu", "Menú"},
    {"hintButton", "Hint", "Pista"},
    {"dailyChallengeLabel", "Daily challenge!", "¡Reto diario!"},
    {"raceReady", "Ready?", "¿Preparados?"},
    {"raceGo", "Go!", "¡Ya!"},
    {"raceTimeUp", "Time's up!", "¡Se acabó el tiempo!"},
    {"raceReplay", "Race again", "Otra carrera"},
    // Win screen.
    {"winScreenTitle", "Well done!", "¡Muy bien!"},
    {"winScreenTime", "Time", "Tiempo"},
    {"winScreenFound", "Objects found", "Objetos encontrados"},
    {"winScreenHome", "Home", "Inicio"},
    {"winScreenReplay", "Play again", "Otra vez"},
    {"winScreenNext", "Next", "Siguiente"},
    {"winScreenSuperChallenge", "Super challenge", "Superreto"},
    {"winScreenRace", "Race", "Carrera"},
    {"winScreenStarsExplainer", "Find them all quickly to win three stars!",
     "¡Encuéntralos todos rápido para ganar tres estrellas!"},
    {"winScreenStarsAll", "Three stars! You found them all so quickly!", "¡Tres estrellas! ¡Qué rapidez!"},
    // Settings.
    {"settingsTitle", "Settings", "Ajustes"},
    {"settingsMusic", "Music", "Música"},
    {"settingsSound", "Sound", "Sonido"},
    {"settingsVersion", "Version $1", "Versión $1"},
    {"settingsLoggedInAs", "Signed in as $1", "Has iniciado sesión como $1"},
    {"settingsLogin", "Sign in", "Iniciar sesión"},
    {"settingsLogout", "Sign out", "Cerrar sesión"},
    {"settingsRegister", "Create an account", "Crear una cuenta"},
    {"settingsSupport", "Support", "Ayuda"},
    {"settingsInfoAndTips", "Information and tips", "Información y consejos"},
    {"settingsRateUs", "Rate us", "Valóranos"},
    {"settingsPrivacy", "Privacy and terms", "Privacidad y condiciones"},
    {"settingsAccount", "Account", "Cuenta"},
    // Parental gate.
    {"parentGateTitle", "Ask a grown-up", "Pregunta a un adulto"},
    {"parentGateMessage", "Please enter your year of birth", "Escribe tu año de nacimiento"},
    {"parentGateError", "That doesn't look right. Please try again.",
     "Eso no parece correcto. Inténtalo de nuevo."},
    {"parentGateDelete", "Delete", "Borrar"},
    // Parents' page.
    {"parentPageTitle", "For grown-ups", "Para adultos"},
    {"parentPageBody",
     "Sprigwells is a calm game of looking and finding. Your child's stars are kept on this device; create "
     "an "
     "account in the settings to keep them on every device.",
     "Sprigwells es un juego tranquilo de mirar y encontrar. Las estrellas de tu peque se guardan en este "
     "dispositivo; crea una cuenta en los ajustes para tenerlas en todos tus dispositivos."},
    {"rateUsTitle", "Enjoying Sprigwells?", "¿Te gusta Sprigwells?"},
    {"rateUsMessage", "Ask a grown-up to rate us in the store. It helps us make more puzzles!",
     "Pide a un adulto que nos valore en la tienda. ¡Así podremos hacer más puzles!"},
    {"emailCaptureError", "We couldn't save your address. Please try again.",
     "No hemos podido guardar tu dirección. Inténtalo de nuevo."},
    // Login, registration, password reset and e-mail popup.
    {"loginTitle", "Sign in", "Iniciar sesión"},
    {"loginEmail", "E-mail", "Correo electrónico"},
    {"loginPassword", "Password", "Contraseña"},
    {"loginShowPassword", "Show password", "Mostrar contraseña"},
    {"loginForgotPassword", "Forgot your password?", "¿Has olvidado la contraseña?"},
    {"loginButton", "Sign in", "Entrar"},
    {"registerTitle", "Create an account", "Crear una cuenta"},
    {"registerButton", "Create account", "Crear cuenta"},
    {"registerTerms", "I accept the terms", "Acepto las condiciones"},
    {"registerMarketing", "Send me news and offers by e-mail",
     "Quiero recibir novedades y ofertas por correo electrónico"},
    {"forgotPasswordTitle", "Reset your password", "Restablecer la contraseña"},
    {"forgotPasswordMessage", "We'll send you a link to choose a new password.",
     "Te enviaremos un enlace para elegir una contraseña nueva."},
    {"forgotPasswordSend", "Send link", "Enviar enlace"},
    {"forgotPasswordSuccess", "We have sent a link to $1.", "Hemos enviado un enlace a $1."},
    {"emailPopupTitle", "Join our mailing list", "Únete a nuestra lista de correo"},
    {"emailPopupPlaceholder", "Your e-mail address", "Tu dirección de correo electrónico"},
    {"emailPopupSubmit", "Send", "Enviar"},
    {"termsLink", "Terms and privacy", "Condiciones y privacidad"},
    // Forced update and download popup.
    {"forceUpdateTitle", "Time to update!", "¡Hora de actualizar!"},
    {"forceUpdateMessage", "A new version of Sprigwells is ready. Update it to keep playing.",
     "Hay una nueva versión de Sprigwells. Actualízala para seguir jugando."},
    {"forceUpdateButton", "Update", "Actualizar"},
    {"downloadPopupTitle", "Downloading...", "Descargando..."},
};

// Cohort variants of the cohort-dependent labels: test 1 tries other titles;
// every other cohort shows the plain text.
const std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> kCohortTexts = {
    {"dailyChallengeTitle",
     {{"_1_1", {"Today's puzzle", "El puzle de hoy"}},
      {"_1_2", {"Puzzle of the day", "Puzle del día"}},
      {"_1_3", {"Daily adventure", "Aventura diaria"}}}},
    {"winScreenTitle",
     {{"_1_1", {"Hooray!", "¡Hurra!"}},
      {"_1_2", {"Super!", "¡Genial!"}},
      {"_1_3", {"You did it!", "¡Lo lograste!"}}}},
};

}  // namespace

// The suffixes that tell the cohorts apart. Each is appended as it stands to a cohort-dependent
// key, so the leading underscore is part of the name and is what separates it from the key. A
// suffix used in kCohortTexts has to appear here too: the table is built by walking this list, so
// a variant under an unlisted suffix would be passed over without any error.
const std::vector<std::string>& CohortNames() {
  // The names are written out because they can't be produced by counting: "_6_1" is followed by
  // "_6_4". There are 27 of them, and each one added brings one more row per cohort-dependent key.
  // Repeating a name here would put the same key into the table twice.
  static const std::vector<std::string> kNames = {"_1_0", "_1_1", "_1_2", "_1_3", "_2_0", "_2_1", "_3_0",
                                                  "_4_0", "_4_1", "_4_2", "_5_0", "_5_1", "_5_2", "_5_3",
                                                  "_5_4", "_5_5", "_6_0", "_6_1", "_6_4", "_7_0", "_7_1",
                                                  "_7_2", "_7_3", "_8_0", "_8_1", "_8_2", "_8_3"};
  return kNames;
}

// The keys that get a row per cohort. Each key listed here must also be in kFixed, which supplies
// the plain wording, and in kCohortTexts, which supplies the variants. The reverse holds as well:
// variants added to kCohortTexts have no effect until their key is listed here.
const std::vector<std::string>& CohortDependentKeys() {
  static const std::vector<std::string> kKeys = {"dailyChallengeTitle", "winScreenTitle"};
  return kKeys;
}

// The returned reference is to one shared table that doesn't change after it is built, so callers
// may keep the reference or pointers to its rows while the program runs. The first call must come
// after this file's own constants have been initialized, because the table is filled from kFixed
// and kCohortTexts; a call from the initializer of a global in another file could come too early.
const std::vector<TextEntry>& LocalizationTable() {
  // The lambda runs only at the first call, and the language makes other threads wait until it has
  // finished. If it throws, kTable counts as not yet built and the next call runs it again from
  // the start.
  static const std::vector<TextEntry> kTable = [] {
    // Work on a copy: kFixed stays as it is and serves below as the source of the plain wordings.
    // Placeholders such as "$1" are carried over untouched.
    std::vector<TextEntry> table = kFixed;
    // Category rows follow the plan's order. Nothing here checks for duplicates, so a category
    // whose key equals a fixed key, or that of another category, would leave two rows with the
    // same key in the table.
    for (const auto& cat : Plan().categories) table.push_back({CategoryKey(cat.name), cat.en, cat.es});
    // The cohort rows are added to the plain ones and don't replace them: "winScreenTitle" keeps
    // its own row from kFixed next to "winScreenTitle_1_0", "winScreenTitle_1_1" and so on.
    for (const auto& key : CohortDependentKeys()) {
      // Points into kFixed and not into table, since the push_back calls below may move the
      // table's rows to new memory and would leave such a pointer dangling.
      const TextEntry* base = nullptr;
      // A linear search is enough for two keys. It doesn't stop at the first hit, so if a key
      // stood in kFixed twice, the later entry would supply the plain wording. The loop variable
      // has to be a reference, because base must point at the stored entry and not at a copy that
      // ends with each pass.
      for (const auto& e : kFixed)
        if (e.key == key) base = &e;
      // at() throws std::out_of_range for a key without an entry in kCohortTexts. A key that
      // should show the plain text in every cohort therefore still needs an entry there, with an
      // empty inner map.
      const auto& variants = kCohortTexts.at(key);
      // Every cohort gets a row, even where its wording equals the plain one, so a lookup by key
      // plus suffix finds a text for any listed cohort and needs no fallback of its own.
      for (const auto& cohort : CohortNames()) {
        // In a variant pair, first is the English text and second the Spanish one. For
        // "dailyChallengeTitle", cohort "_1_1" has an entry, so the row "dailyChallengeTitle_1_1"
        // reads "Today's puzzle" and "El puzle de hoy". Cohort "_2_0" has none, so
        // "dailyChallengeTitle_2_0" repeats "Daily challenge" and "Reto diario" from base.
        auto it = variants.find(cohort);
        if (it != variants.end())
          table.push_back({key + cohort, it->second.first, it->second.second});
        else
          table.push_back({key + cohort, base->en, base->es});
      }
    }
    // With 2 keys and 27 cohorts, the loops above add 54 rows: 6 with a wording of their own,
    // three for each key, and 48 that repeat the plain text. They stand at the end of the table,
    // grouped by key and, within a key, in the order of CohortNames().
    return table;
  }();
  return kTable;
}

}  // namespace sw::contentgen
