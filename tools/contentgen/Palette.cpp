/*
 * Holds the object catalogue and the per-theme lists that draw from it, and answers lookups on
 * both. Object finds catalogue rows through an index built over Palette, while InTheme tests
 * membership through sets built over ThemeObjects. The tables, the index and the sets are
 * function-local statics, built on the first call and then only read, so no set-up call or call
 * order is needed. The catalogue and the theme lists are tied together by nothing but the spelling
 * of the keys. The remaining functions turn enum values into size factors and names.
 */
#include "tools/contentgen/Palette.h"

#include <map>
#include <set>
#include <stdexcept>

namespace sw::contentgen {

// The first string of a row is its key, the spelling the theme lists use; the names shown after it
// can differ, as with the key "pinata" and the name "piñata", or "christmas tree" and "Christmas
// tree". Changing a key therefore means changing each theme list that holds it, while a name can
// change alone. The second string is not always a single hexadecimal number: the astronaut's has
// three parts joined by hyphens. A row needs no theme: "sun" is in no list, yet Object still finds
// it.
const std::vector<ObjectArt>& Palette() {
  // Short names that keep each row on one line; being local, they can't clash with anything
  // outside this function. A row's size feeds SizeFactor: "airplane" is H and gets 1.44, while
  // "small airplane" is L and gets 1.2.
  constexpr SizeClass T = SizeClass::Tiny, S = SizeClass::Small, M = SizeClass::Medium, L = SizeClass::Large,
                      H = SizeClass::Huge;
  // The habit belongs to the object and not to a theme, so a thing listed in several themes has
  // the same one in each: "bird" is Pe in the forest, on the farm and in the town alike. Changing
  // it in a row changes it for each of those themes.
  constexpr Habit St = Habit::Stands, Pe = Habit::Perches, Fl = Habit::Flies, Sw = Habit::Swims,
                  Bo = Habit::Bobs, Dr = Habit::Drives;
  // Words no theme shows any more stay, so a puzzle downloaded with them
  // still has their names and voices: the eagle (its art is a head cut off
  // flat), the fox, the bear, the raccoon, the wolf, the deer, the boar and
  // the frog (heads only, masks lying in the grass), the shooting star (a
  // square tile), the sailboat and the canoe (on a slab of water cut square),
  // and things that had strayed into other worlds.
  static const std::vector<ObjectArt> kPalette = {
      // Sky
      {"airplane", "2708", "airplane", "avión", H, Fl},
      {"small airplane", "1f6e9", "small airplane", "avioneta", L, Fl},
      {"balloon", "1f388", "balloon", "globo", M, Fl},
      {"kite", "1fa81", "kite", "cometa", M, Fl},
      {"bird", "1f426", "bird", "pájaro", S, Pe},
      {"dove", "1f54a", "dove", "paloma", S, Fl},
      {"eagle", "1f985", "eagle", "águila", M, Pe},
      {"butterfly", "1f98b", "butterfly", "mariposa", T, Fl},
      {"helicopter", "1f681", "helicopter", "helicóptero", L, Fl},
      {"parachute", "1fa82", "parachute", "paracaídas", L, Fl},
      {"cloud", "2601", "cloud", "nube", L, Fl},
      {"rainbow", "1f308", "rainbow", "arcoíris", H, Fl},
      {"sun", "2600", "sun", "sol", L, Fl},
      {"umbrella", "2602", "umbrella", "paraguas", M, St},
      {"star", "2b50", "star", "estrella", S, Fl},
      {"owl", "1f989", "owl", "búho", S, Pe},
      {"bee", "1f41d", "bee", "abeja", T, Fl},
      {"feather", "1fab6", "feather", "pluma", T, Fl},
      {"parrot", "1f99c", "parrot", "loro", S, Pe},
      {"duck", "1f986", "duck", "pato", S, St},
      {"flamingo", "1f9a9", "flamingo", "flamenco", M, St},
      {"bat", "1f987", "bat", "murciélago", S, Fl},
      {"moon", "1f319", "moon", "luna", L, Fl},
      {"snowflake", "2744", "snowflake", "copo de nieve", T, Fl},
      {"bubbles", "1fae7", "bubbles", "burbujas", S, Fl},
      // Sea
      {"fish", "1f41f", "fish", "pez", S, Sw},
      {"tropical fish", "1f420", "tropical fish", "pez tropical", S, Sw},
      {"blowfish", "1f421", "blowfish", "pez globo", S, Sw},
      {"octopus", "1f419", "octopus", "pulpo", M, Sw},
      {"crab", "1f980", "crab", "cangrejo", S, St},
      {"shrimp", "1f990", "shrimp", "gamba", T, Sw},
      {"squid", "1f991", "squid", "calamar", M, Sw},
      {"whale", "1f433", "whale", "ballena", H, Sw},
      {"dolphin", "1f42c", "dolphin", "delfín", L, Sw},
      {"shark", "1f988", "shark", "tiburón", L, Sw},
      {"turtle", "1f422", "turtle", "tortuga", M, Sw},
      {"shell", "1f41a", "shell", "caracola", T, St},
      {"seal", "1f9ad", "seal", "foca", L, St},
      {"lobster", "1f99e", "lobster", "langosta", S, St},
      {"coral", "1fab8", "coral", "coral", M, St},
      {"jellyfish", "1fabc", "jellyfish", "medusa", S, Sw},
      {"anchor", "2693", "anchor", "ancla", M, St},
      {"oyster", "1f9aa", "oyster", "ostra", T, St},
      {"sailboat", "26f5", "sailboat", "velero", H, Bo},
      {"ship", "1f6a2", "ship", "barco", H, Bo},
      {"canoe", "1f6f6", "canoe", "canoa", L, Bo},
      {"life ring", "1f6df", "life ring", "salvavidas", S, Bo},
      {"diving mask", "1f93f", "diving mask", "gafas de buceo", S, St},
      {"penguin", "1f427", "penguin", "pingüino", M, St},
      // Forest
      {"deer", "1f98c", "deer", "ciervo", L, St},
      {"fox", "1f98a", "fox", "zorro", M, St},
      {"bear", "1f43b", "bear", "oso", L, St},
      {"raccoon", "1f99d", "raccoon", "mapache", M, St},
      {"hedgehog", "1f994", "hedgehog", "erizo", S, St},
      {"chipmunk", "1f43f", "chipmunk", "ardilla", S, Pe},
      {"mushroom", "1f344", "mushroom", "seta", S, St},
      {"snail", "1f40c", "snail", "caracol", T, St},
      {"ladybug", "1f41e", "ladybug", "mariquita", T, St},
      {"chestnut", "1f330", "chestnut", "castaña", T, St},
      {"leaf", "1f343", "leaf", "hoja", T, St},
      {"maple leaf", "1f341", "maple leaf", "hoja de arce", T, St},
      {"wolf", "1f43a", "wolf", "lobo", L, St},
      {"badger", "1f9a1", "badger", "tejón", M, St},
      {"beetle", "1fab2", "beetle", "escarabajo", T, St},
      {"frog", "1f438", "frog", "rana", S, St},
      {"tent", "26fa", "tent", "tienda de campaña", H, St},
      {"axe", "1fa93", "axe", "hacha", M, St},
      {"log", "1fab5", "log", "tronco", L, St},
      {"spider", "1f577", "spider", "araña", T, St},
      {"worm", "1fab1", "worm", "gusano", T, St},
      {"boar", "1f417", "boar", "jabalí", L, St},
      {"beaver", "1f9ab", "beaver", "castor", M, St},
      {"pine tree", "1f332", "pine tree", "pino", H, St},
      {"skunk", "1f9a8", "skunk", "mofeta", S, St},
      {"otter", "1f9a6", "otter", "nutria", M, St},
      {"snake", "1f40d", "snake", "serpiente", M, St},
      {"sloth", "1f9a5", "sloth", "perezoso", M, Pe},
      {"nest", "1faba", "nest", "nido", S, Pe},
      {"fallen leaf", "1f342", "fallen leaf", "hoja caída", T, St},
      {"lizard", "1f98e", "lizard", "lagarto", S, St},
      // Farm
      {"cow", "1f404", "cow", "vaca", L, St},
      {"pig", "1f416", "pig", "cerdo", M, St},
      {"sheep", "1f411", "sheep", "oveja", M, St},
      {"horse", "1f40e", "horse", "caballo", L, St},
      {"hen", "1f414", "hen", "gallina", S, St},
      {"rooster", "1f413", "rooster", "gallo", S, St},
      {"chick", "1f424", "chick", "pollito", T, St},
      {"goat", "1f410", "goat", "cabra", M, St},
      {"tractor", "1f69c", "tractor", "tractor", H, Dr},
      {"corn", "1f33d", "corn", "maíz", S, St},
      {"carrot", "1f955", "carrot", "zanahoria", S, St},
      {"egg", "1f95a", "egg", "huevo", T, St},
      {"pumpkin", "1f383", "pumpkin", "calabaza", M, St},
      {"basket", "1f9fa", "basket", "cesta", M, St},
      {"dog", "1f415", "dog", "perro", M, St},
      {"cat", "1f408", "cat", "gato", M, St},
      {"rabbit", "1f407", "rabbit", "conejo", S, St},
      {"turkey", "1f983", "turkey", "pavo", M, St},
      {"potato", "1f954", "potato", "patata", T, St},
      {"apple", "1f34e", "apple", "manzana", T, St},
      {"wheat", "1f33e", "wheat", "trigo", S, St},
      {"mouse", "1f401", "mouse", "ratón", T, St},
      {"donkey", "1facf", "donkey", "burro", L, St},
      // Kitchen
      {"hot drink", "2615", "hot drink", "bebida caliente", S, St},
      {"teapot", "1fad6", "teapot", "tetera", M, St},
      {"spoon", "1f944", "spoon", "cuchara", S, St},
      {"fork and knife", "1f374", "fork and knife", "tenedor y cuchillo", S, St},
      {"frying pan", "1f373", "frying pan", "sartén", M, St},
      {"pot of food", "1f372", "pot of food", "olla", M, St},
      {"bread", "1f35e", "bread", "pan", S, St},
      {"cheese", "1f9c0", "cheese", "queso", S, St},
      {"banana", "1f34c", "banana", "plátano", S, St},
      {"grapes", "1f347", "grapes", "uvas", S, St},
      {"strawberry", "1f353", "strawberry", "fresa", T, St},
      {"watermelon", "1f349", "watermelon", "sandía", M, St},
      {"pear", "1f350", "pear", "pera", S, St},
      {"lemon", "1f34b", "lemon", "limón", T, St},
      {"cherries", "1f352", "cherries", "cerezas", T, St},
      {"broccoli", "1f966", "broccoli", "brócoli", S, St},
      {"tomato", "1f345", "tomato", "tomate", T, St},
      {"cookie", "1f36a", "cookie", "galleta", T, St},
      {"cake", "1f370", "cake", "pastel", S, St},
      {"honey", "1f36f", "honey", "miel", S, St},
      {"salt", "1f9c2", "salt", "sal", T, St},
      {"milk", "1f95b", "milk", "leche", S, St},
      {"pancakes", "1f95e", "pancakes", "tortitas", M, St},
      {"croissant", "1f950", "croissant", "cruasán", S, St},
      {"pizza", "1f355", "pizza", "pizza", M, St},
      {"butter", "1f9c8", "butter", "mantequilla", T, St},
      {"bowl", "1f963", "bowl", "cuenco", S, St},
      {"baguette", "1f956", "baguette", "barra de pan", M, St},
      {"pretzel", "1f968", "pretzel", "galleta salada", T, St},
      // Space
      {"rocket", "1f680", "rocket", "cohete", L, Fl},
      {"flying saucer", "1f6f8", "flying saucer", "platillo volante", L, Fl},
      {"satellite", "1f6f0", "satellite", "satélite", L, Fl},
      {"astronaut", "1f9d1-200d-1f680", "astronaut", "astronauta", M, Fl},
      {"alien", "1f47d", "alien", "extraterrestre", S, Fl},
      {"robot", "1f916", "robot", "robot", M, St},
      {"full moon", "1f315", "full moon", "luna llena", H, Fl},
      {"glowing star", "1f31f", "glowing star", "estrella brillante", S, Fl},
      {"comet", "2604", "comet", "cometa espacial", L, Fl},
      {"planet", "1fa90", "planet", "planeta", H, Fl},
      {"telescope", "1f52d", "telescope", "telescopio", M, St},
      {"earth", "1f30d", "earth", "Tierra", H, Fl},
      {"shooting star", "1f320", "shooting star", "estrella fugaz", M, Fl},
      {"rock", "1faa8", "rock", "roca", M, St},
      {"satellite dish", "1f4e1", "satellite dish", "antena parabólica", M, St},
      {"magnet", "1f9f2", "magnet", "imán", S, St},
      {"battery", "1f50b", "battery", "pila", S, St},
      {"light bulb", "1f4a1", "light bulb", "bombilla", S, St},
      {"gear", "2699", "gear", "engranaje", S, St},
      // Town
      {"car", "1f697", "car", "coche", L, Dr},
      {"bus", "1f68c", "bus", "autobús", H, Dr},
      {"taxi", "1f695", "taxi", "taxi", L, Dr},
      {"bicycle", "1f6b2", "bicycle", "bicicleta", M, Dr},
      {"fire engine", "1f692", "fire engine", "camión de bomberos", H, Dr},
      {"police car", "1f693", "police car", "coche de policía", L, Dr},
      {"ambulance", "1f691", "ambulance", "ambulancia", L, Dr},
      {"tram", "1f68a", "tram", "tranvía", H, Dr},
      {"house", "1f3e0", "house", "casa", H, St},
      {"school", "1f3eb", "school", "escuela", H, St},
      {"traffic light", "1f6a6", "traffic light", "semáforo", L, St},
      {"stop sign", "1f6d1", "stop sign", "señal de stop", M, St},
      {"mailbox", "1f4ee", "mailbox", "buzón", M, St},
      {"fountain", "26f2", "fountain", "fuente", L, St},
      {"scooter", "1f6f4", "scooter", "patinete", M, Dr},
      {"motor scooter", "1f6f5", "motor scooter", "moto", M, Dr},
      {"truck", "1f69a", "truck", "camión", H, Dr},
      {"train", "1f686", "train", "tren", H, Dr},
      {"fuel pump", "26fd", "fuel pump", "surtidor", L, St},
      {"shopping cart", "1f6d2", "shopping cart", "carrito de la compra", M, St},
      {"roadworks", "1f6a7", "roadworks", "obras", M, St},
      // Garden
      {"sunflower", "1f33b", "sunflower", "girasol", M, St},
      {"tulip", "1f337", "tulip", "tulipán", S, St},
      {"rose", "1f339", "rose", "rosa", S, St},
      {"hibiscus", "1f33a", "hibiscus", "hibisco", S, St},
      {"daisy", "1f33c", "daisy", "margarita", T, St},
      {"cherry blossom", "1f338", "cherry blossom", "flor de cerezo", T, St},
      {"seedling", "1f331", "seedling", "brote", T, St},
      {"potted plant", "1fab4", "potted plant", "planta en maceta", M, St},
      {"caterpillar", "1f41b", "caterpillar", "oruga", T, St},
      {"gloves", "1f9e4", "gloves", "guantes", S, St},
      {"broom", "1f9f9", "broom", "escoba", L, St},
      {"bucket", "1faa3", "bucket", "cubo", M, St},
      {"herb", "1f33f", "herb", "hierba", S, St},
      {"clover", "1f340", "clover", "trébol", T, St},
      {"cactus", "1f335", "cactus", "cactus", M, St},
      {"ant", "1f41c", "ant", "hormiga", T, St},
      // Playroom
      {"teddy bear", "1f9f8", "teddy bear", "osito de peluche", M, St},
      {"soccer ball", "26bd", "soccer ball", "balón de fútbol", S, St},
      {"basketball", "1f3c0", "basketball", "balón de baloncesto", S, St},
      {"baseball", "26be", "baseball", "pelota de béisbol", T, St},
      {"tennis ball", "1f3be", "tennis ball", "pelota de tenis", T, St},
      {"yo-yo", "1fa80", "yo-yo", "yoyó", T, St},
      {"puzzle piece", "1f9e9", "puzzle piece", "pieza de puzle", T, St},
      {"dice", "1f3b2", "dice", "dado", T, St},
      {"drum", "1f941", "drum", "tambor", M, St},
      {"guitar", "1f3b8", "guitar", "guitarra", L, St},
      {"trumpet", "1f3ba", "trumpet", "trompeta", S, St},
      {"violin", "1f3bb", "violin", "violín", M, St},
      {"crayon", "1f58d", "crayon", "cera de colores", T, St},
      {"palette", "1f3a8", "palette", "paleta de pintor", S, St},
      {"book", "1f4d6", "book", "libro", S, St},
      {"nesting dolls", "1fa86", "nesting dolls", "muñecas rusas", S, St},
      {"top hat", "1f3a9", "top hat", "sombrero de copa", S, St},
      {"crown", "1f451", "crown", "corona", S, St},
      {"magic wand", "1fa84", "magic wand", "varita mágica", S, St},
      {"bell", "1f514", "bell", "campana", S, St},
      {"keyboard", "1f3b9", "keyboard", "teclado", L, St},
      {"alarm clock", "23f0", "alarm clock", "despertador", S, St},
      {"camera", "1f4f7", "camera", "cámara", S, St},
      // Party
      {"candy", "1f36c", "candy", "caramelo", T, St},
      {"lollipop", "1f36d", "lollipop", "piruleta", S, St},
      {"cupcake", "1f9c1", "cupcake", "magdalena", S, St},
      {"doughnut", "1f369", "doughnut", "dónut", S, St},
      {"ice cream", "1f368", "ice cream", "helado", S, St},
      {"ice cream cone", "1f366", "ice cream cone", "cucurucho", S, St},
      {"birthday cake", "1f382", "birthday cake", "tarta de cumpleaños", L, St},
      {"chocolate", "1f36b", "chocolate", "chocolate", T, St},
      {"popcorn", "1f37f", "popcorn", "palomitas", S, St},
      {"party popper", "1f389", "party popper", "cañón de confeti", S, St},
      {"confetti ball", "1f38a", "confetti ball", "bola de confeti", M, St},
      {"pudding", "1f36e", "pudding", "flan", S, St},
      {"juice box", "1f9c3", "juice box", "zumo", T, St},
      {"cup with straw", "1f964", "cup with straw", "vaso con pajita", S, St},
      {"pie", "1f967", "pie", "tarta", M, St},
      {"pinata", "1fa85", "piñata", "piñata", L, St},
      {"mirror ball", "1faa9", "mirror ball", "bola de discoteca", M, Fl},
      {"ribbon", "1f380", "ribbon", "lazo", T, St},
      {"gift", "1f381", "gift", "regalo", M, St},
      // Beach and seasons
      {"beach umbrella", "26f1", "beach umbrella", "sombrilla", H, St},
      {"sunglasses", "1f576", "sunglasses", "gafas de sol", T, St},
      {"palm tree", "1f334", "palm tree", "palmera", H, St},
      {"scarf", "1f9e3", "scarf", "bufanda", S, St},
      {"snowman", "26c4", "snowman", "muñeco de nieve", L, St},
      {"christmas tree", "1f384", "Christmas tree", "árbol de Navidad", H, St},
      {"skis", "1f3bf", "skis", "esquís", L, St},
      {"sled", "1f6f7", "sled", "trineo", M, St},
      {"ice skate", "26f8", "ice skate", "patín de hielo", S, St},
      {"volleyball", "1f3d0", "volleyball", "balón de voleibol", S, St},
      {"flip-flop", "1fa74", "flip-flop", "chancla", T, St},
      {"swimsuit", "1fa71", "swimsuit", "bañador", S, St},
      {"castle", "1f3f0", "castle", "castillo", H, St},
      {"socks", "1f9e6", "socks", "calcetines", S, St},
      {"coat", "1f9e5", "coat", "abrigo", M, St},
      {"boot", "1f462", "boot", "bota", S, St},
      {"coconut", "1f965", "coconut", "coco", T, St},
      {"pineapple", "1f34d", "pineapple", "piña", S, St},
      {"tropical drink", "1f379", "tropical drink", "bebida tropical", S, St},
      {"goggles", "1f97d", "goggles", "gafas de natación", T, St},
      {"shorts", "1fa73", "shorts", "pantalón corto", S, St},
  };
  // The same vector is returned on each call, and it is const, so it never grows or moves its
  // rows. References and pointers to rows stay good until the program's statics are destroyed, and
  // Object relies on this.
  return kPalette;
}

// Finds a row by its exact key, case included: "christmas tree" is found, "Christmas tree" throws.
// The row comes back by reference into Palette, not as a copy, so two calls with the same key give
// the same address. An unknown or empty key is an error here and not an empty result; a caller
// that only wants to know whether a key belongs to a theme can use InTheme, which answers false
// instead.
const ObjectArt& Object(std::string_view key) {
  // The lambda runs once, on the first call, and C++ makes other threads wait until it is done. It
  // calls Palette, so the catalogue is complete before the index is, and it is destroyed after the
  // index that points into it. The std::less<> comparator lets find take a string_view without
  // building a std::string for each lookup.
  static const std::map<std::string, const ObjectArt*, std::less<>> kIndex = [] {
    std::map<std::string, const ObjectArt*, std::less<>> index;
    // The loop variable must stay a reference: with a copy, &o would point at a local that is gone
    // after each turn. emplace doesn't overwrite, so if two rows shared a key, the earlier one
    // would be found and the later one could be reached only by walking Palette.
    for (const auto& o : Palette()) index.emplace(o.key, &o);
    return index;
  }();
  auto it = kIndex.find(key);
  // The view is turned into a std::string both to join it to the text and because a string_view
  // need not end in a null character. A misspelt "airplan" gives "unknown object key: airplan",
  // which shows the word to look for in the lists.
  if (it == kIndex.end()) throw std::runtime_error("unknown object key: " + std::string(key));
  return *it->second;
}

// Each theme's own things, where they would be in its pictures: what lives in
// the sea stays in the sea, and the sky shows only what flies. Nothing the
// scenery itself draws (the sun over the sky, the farm and the beach, the
// forest's pine trees) is hidden beside it.
const std::vector<std::string>& ThemeObjects(Theme theme) {
  // Each entry has to be spelt as a key in Palette. Nothing is checked while the lists are built,
  // so a misspelt word shows up only when it is passed to Object, which throws. A key may stand in
  // several lists: "rabbit" is in Forest, Farm, Garden and Spring, and all four lead to the same
  // row. The order within a list is kept in the vector that callers get, so moving words about
  // changes what they see by position.
  static const std::map<Theme, std::vector<std::string>> kLists = {
      {Theme::Sky,
       {"airplane", "small airplane", "helicopter", "parachute", "balloon", "kite", "dove", "butterfly",
        "bee", "feather", "rainbow", "moon", "star", "snowflake", "bubbles"}},
      {Theme::Sea,
       {"fish", "tropical fish", "blowfish", "octopus", "squid", "jellyfish", "whale", "dolphin", "shark",
        "turtle", "shrimp", "crab", "lobster", "oyster", "shell", "coral", "anchor", "diving mask"}},
      {Theme::Forest, {"hedgehog", "chipmunk",   "owl",         "bird",   "nest",   "sloth",  "badger",
                       "beaver",   "skunk",      "otter",       "snake",  "lizard", "rabbit", "mouse",
                       "mushroom", "snail",      "ladybug",     "beetle", "spider", "worm",   "chestnut",
                       "leaf",     "maple leaf", "fallen leaf", "tent",   "axe",    "log"}},
      {Theme::Farm,
       {"cow",    "pig",    "sheep", "horse",   "hen",    "rooster", "chick", "goat",   "tractor",
        "corn",   "carrot", "egg",   "pumpkin", "basket", "dog",     "cat",   "rabbit", "turkey",
        "potato", "apple",  "wheat", "mouse",   "donkey", "duck",    "bird"}},
      {Theme::Kitchen, {"hot drink", "teapot", "spoon",    "fork and knife", "frying pan", "pot of food",
                        "bread",     "cheese", "banana",   "grapes",         "strawberry", "watermelon",
                        "pear",      "lemon",  "cherries", "broccoli",       "tomato",     "cookie",
                        "cake",      "honey",  "salt",     "milk",           "pancakes",   "croissant",
                        "pizza",     "butter", "bowl",     "baguette",       "pretzel",    "apple",
                        "carrot",    "egg"}},
      {Theme::Space,
       {"rocket", "flying saucer", "satellite", "astronaut", "alien", "robot", "full moon", "moon",
        "glowing star", "star", "comet", "planet", "earth", "telescope", "rock", "satellite dish"}},
      {Theme::Town, {"car",           "bus",       "taxi",    "bicycle",       "fire engine",   "police car",
                     "ambulance",     "tram",      "house",   "school",        "traffic light", "stop sign",
                     "mailbox",       "fountain",  "scooter", "motor scooter", "truck",         "fuel pump",
                     "shopping cart", "roadworks", "dog",     "balloon",       "bird"}},
      {Theme::Garden, {"sunflower", "tulip",        "rose",        "hibiscus",   "daisy",  "cherry blossom",
                       "seedling",  "potted plant", "caterpillar", "gloves",     "broom",  "bucket",
                       "herb",      "clover",       "cactus",      "ant",        "bee",    "butterfly",
                       "ladybug",   "snail",        "worm",        "strawberry", "rabbit", "bird"}},
      {Theme::Playroom,
       {"teddy bear",   "soccer ball", "basketball", "baseball",      "tennis ball", "yo-yo",
        "puzzle piece", "dice",        "drum",       "guitar",        "trumpet",     "violin",
        "crayon",       "palette",     "book",       "nesting dolls", "top hat",     "crown",
        "magic wand",   "bell",        "keyboard",   "alarm clock",   "camera",      "robot"}},
      {Theme::Party,
       {"candy",         "lollipop",       "cupcake", "doughnut",     "ice cream",     "ice cream cone",
        "birthday cake", "chocolate",      "popcorn", "party popper", "confetti ball", "pudding",
        "juice box",     "cup with straw", "pie",     "pinata",       "mirror ball",   "ribbon",
        "gift",          "balloon",        "cookie",  "crown"}},
      {Theme::Beach,
       {"beach umbrella", "sunglasses",     "palm tree",      "crab",           "shell",     "volleyball",
        "flip-flop",      "swimsuit",       "ice cream cone", "watermelon",     "life ring", "diving mask",
        "bucket",         "dolphin",        "tropical fish",  "cup with straw", "kite",      "coconut",
        "pineapple",      "tropical drink", "goggles",        "shorts",         "flamingo",  "turtle"}},
      {Theme::Spring,
       {"tulip", "cherry blossom", "daisy", "chick", "rabbit", "rainbow", "butterfly", "bee", "seedling",
        "ladybug", "egg", "bird", "caterpillar", "clover", "kite", "duck", "sheep", "snail", "nest"}},
      {Theme::Summer,
       {"beach umbrella", "sunglasses",     "ice cream cone", "ice cream", "watermelon", "crab",
        "shell",          "palm tree",      "flip-flop",      "swimsuit",  "life ring",  "volleyball",
        "lemon",          "strawberry",     "cup with straw", "bucket",    "kite",       "coconut",
        "pineapple",      "tropical drink", "shorts"}},
      {Theme::Fall,
       {"maple leaf", "leaf", "pumpkin", "chestnut", "mushroom", "apple", "scarf", "owl", "hedgehog",
        "chipmunk", "pear", "grapes", "corn", "boot", "basket", "bird", "wheat", "coat"}},
      {Theme::Winter,
       {"snowman", "snowflake", "scarf", "gloves", "christmas tree", "skis", "sled", "ice skate", "hot drink",
        "penguin", "coat", "socks", "boot", "bell", "gift", "cookie", "bird"}},
  };
  // at throws std::out_of_range for a theme without a list, so a new Theme value needs an entry
  // above before it is used. operator[] would not compile on this const map, and on a mutable one
  // it would quietly add an empty list. The reference stays valid between calls, as the lists
  // never change.
  return kLists.at(theme);
}

// Says whether a theme's own list holds the key; it does not ask whether the key exists in
// Palette. So "bird" is true for Farm but false for Sky, "eagle" is false for Sky although Object
// knows it, and a word found nowhere is simply false. Only an unknown theme throws.
bool InTheme(Theme theme, std::string_view key) {
  // Built once from the lists, so that each later query is a tree search and not a walk through
  // the strings of a vector. As in Object, std::less<> lets the string_view key be compared
  // without a temporary string.
  static const std::map<Theme, std::set<std::string, std::less<>>> kSets = [] {
    std::map<Theme, std::set<std::string, std::less<>>> sets;
    // The sets cover exactly the themes in kThemes, so a new theme has to be added there as well
    // as in ThemeObjects. If kThemes holds one without a list, ThemeObjects throws out of this
    // lambda; the static then counts as not initialised and the next call tries again.
    for (Theme t : kThemes) {
      const auto& list = ThemeObjects(t);
      // The strings are copied into the set, which drops the order of the list and would merge a
      // word listed twice. Callers who need the order must go to ThemeObjects.
      sets[t] = std::set<std::string, std::less<>>(list.begin(), list.end());
    }
    return sets;
  }();
  // at throws std::out_of_range when the theme is not in kThemes, even if ThemeObjects has a list
  // for it. For a known theme, count gives 1 or 0, since a set holds a key at most once.
  return kSets.at(theme).count(key) > 0;
}

// Gives a size relative to Medium, which is 1.0. Neighbouring classes differ by a factor of about
// 1.2: 0.7 to 0.84, 1.0 to 1.2 and 1.2 to 1.44. Used as a multiplier on a base of 100, they give
// 70, 84, 100, 120 and 144, so a Huge thing is about twice as large as a Tiny one. The values rise
// with the class, and changing one alone upsets the even steps.
double SizeFactor(SizeClass size) {
  switch (size) {
    case SizeClass::Tiny:
      return 0.7;
    case SizeClass::Small:
      return 0.84;
    case SizeClass::Medium:
      return 1.0;
    case SizeClass::Large:
      return 1.2;
    case SizeClass::Huge:
      return 1.44;
  }
  // Reached only by a value outside the cases above, such as a bad cast; without it the function
  // would run off its end, which is undefined. The result is that of Medium, in step with the
  // fallback of SizeClassName.
  return 1.0;
}

// The view points at a string literal, so it stays valid for the whole run and callers need not
// copy it. The switch has no default label, which lets a compiler warn when an enum value has no
// case; a new size class needs one here and in SizeFactor.
std::string_view SizeClassName(SizeClass size) {
  switch (size) {
    case SizeClass::Tiny:
      return "tiny";
    case SizeClass::Small:
      return "small";
    case SizeClass::Medium:
      return "medium";
    case SizeClass::Large:
      return "large";
    case SizeClass::Huge:
      return "huge";
  }
  // A value outside the enum is named like Medium, matching the factor of 1.0 that SizeFactor
  // gives it, so the name and the scale agree.
  return "medium";
}

// Maps each case to a fixed lower-case word backed by a literal, so the view never dangles. A new
// theme needs a case here besides its list in ThemeObjects; if it is forgotten, nothing throws and
// the name comes out as "unknown".
std::string_view ThemeName(Theme theme) {
  switch (theme) {
    case Theme::Sky:
      return "sky";
    case Theme::Sea:
      return "sea";
    case Theme::Forest:
      return "forest";
    case Theme::Farm:
      return "farm";
    case Theme::Kitchen:
      return "kitchen";
    case Theme::Space:
      return "space";
    case Theme::Town:
      return "town";
    case Theme::Garden:
      return "garden";
    case Theme::Playroom:
      return "playroom";
    case Theme::Party:
      return "party";
    case Theme::Beach:
      return "beach";
    case Theme::Spring:
      return "spring";
    case Theme::Summer:
      return "summer";
    case Theme::Fall:
      return "fall";
    case Theme::Winter:
      return "winter";
  }
  // Unlike the size functions, this fallback does not pass for a real value: no case above returns
  // "unknown". ThemeObjects is stricter and throws for a theme it has no list for.
  return "unknown";
}

}  // namespace sw::contentgen
