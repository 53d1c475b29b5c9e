/*
 * Supplies the fixed vocabulary of drawable objects and sorts it into themes. Palette() owns the
 * object table, Object() finds one entry through an index of pointers into that table, and
 * ThemeObjects() gives the keys that belong to a theme. The usual path runs from a theme to its
 * keys and from a key to its entry, so the key strings are what ties the two tables together. The
 * tables are built on first use and then stay unchanged for the rest of the run, which is why
 * references to them can be handed out freely.
 */
#include "tools/contentgen/Palette.h"

#include <map>
#include <stdexcept>

namespace sw::contentgen {

// Gives the whole table by reference, in the order written below. The groups marked by comments
// only help the reader: nothing in the code records them, and membership of a theme is decided in
// ThemeObjects alone. Having an entry here does not place an object in a theme; cloud, ship and
// pine tree have entries but stand in no theme list.
const std::vector<ObjectArt>& Palette() {
  // Each row holds the lookup key, the hexadecimal emoji code, the English name and the Spanish
  // name. A picture made of several code points joins them with hyphens, as astronaut does with
  // 1f9d1-200d-1f680. The key mostly equals the English name but is a separate value: "pinata" is
  // shown as "piñata" and "christmas tree" as "Christmas tree". A displayed name can therefore
  // change without touching the theme lists, while a changed key must be changed there as well.
  // Some Spanish names are made longer to tell objects apart: the kite is "cometa", the comet
  // "cometa espacial".
  static const std::vector<ObjectArt> kPalette = {
      // Sky
      {"airplane", "2708", "airplane", "avión"},
      {"balloon", "1f388", "balloon", "globo"},
      {"kite", "1fa81", "kite", "cometa"},
      {"bird", "1f426", "bird", "pájaro"},
      {"dove", "1f54a", "dove", "paloma"},
      {"eagle", "1f985", "eagle", "águila"},
      {"butterfly", "1f98b", "butterfly", "mariposa"},
      {"helicopter", "1f681", "helicopter", "helicóptero"},
      {"parachute", "1fa82", "parachute", "paracaídas"},
      {"cloud", "2601", "cloud", "nube"},
      {"rainbow", "1f308", "rainbow", "arcoíris"},
      {"sun", "2600", "sun", "sol"},
      {"umbrella", "2602", "umbrella", "paraguas"},
      {"star", "2b50", "star", "estrella"},
      {"owl", "1f989", "owl", "búho"},
      {"bee", "1f41d", "bee", "abeja"},
      {"feather", "1fab6", "feather", "pluma"},
      {"parrot", "1f99c", "parrot", "loro"},
      {"duck", "1f986", "duck", "pato"},
      {"flamingo", "1f9a9", "flamingo", "flamenco"},
      {"bat", "1f987", "bat", "murciélago"},
      {"moon", "1f319", "moon", "luna"},
      {"snowflake", "2744", "snowflake", "copo de nieve"},
      // Sea
      {"fish", "1f41f", "fish", "pez"},
      {"tropical fish", "1f420", "tropical fish", "pez tropical"},
      {"blowfish", "1f421", "blowfish", "pez globo"},
      {"octopus", "1f419", "octopus", "pulpo"},
      {"crab", "1f980", "crab", "cangrejo"},
      {"shrimp", "1f990", "shrimp", "gamba"},
      {"squid", "1f991", "squid", "calamar"},
      {"whale", "1f433", "whale", "ballena"},
      {"dolphin", "1f42c", "dolphin", "delfín"},
      {"shark", "1f988", "shark", "tiburón"},
      {"turtle", "1f422", "turtle", "tortuga"},
      {"shell", "1f41a", "shell", "caracola"},
      {"seal", "1f9ad", "seal", "foca"},
      {"lobster", "1f99e", "lobster", "langosta"},
      {"coral", "1fab8", "coral", "coral"},
      {"jellyfish", "1fabc", "jellyfish", "medusa"},
      {"anchor", "2693", "anchor", "ancla"},
      {"sailboat", "26f5", "sailboat", "velero"},
      {"ship", "1f6a2", "ship", "barco"},
      {"canoe", "1f6f6", "canoe", "canoa"},
      {"life ring", "1f6df", "life ring", "salvavidas"},
      {"diving mask", "1f93f", "diving mask", "gafas de buceo"},
      {"penguin", "1f427", "penguin", "pingüino"},
      // Forest
      {"deer", "1f98c", "deer", "ciervo"},
      {"fox", "1f98a", "fox", "zorro"},
      {"bear", "1f43b", "bear", "oso"},
      {"raccoon", "1f99d", "raccoon", "mapache"},
      {"hedgehog", "1f994", "hedgehog", "erizo"},
      {"chipmunk", "1f43f", "chipmunk", "ardilla"},
      {"mushroom", "1f344", "mushroom", "seta"},
      {"snail", "1f40c", "snail", "caracol"},
      {"ladybug", "1f41e", "ladybug", "mariquita"},
      {"chestnut", "1f330", "chestnut", "castaña"},
      {"leaf", "1f343", "leaf", "hoja"},
      {"maple leaf", "1f341", "maple leaf", "hoja de arce"},
      {"wolf", "1f43a", "wolf", "lobo"},
      {"badger", "1f9a1", "badger", "tejón"},
      {"beetle", "1fab2", "beetle", "escarabajo"},
      {"frog", "1f438", "frog", "rana"},
      {"tent", "26fa", "tent", "tienda de campaña"},
      {"axe", "1fa93", "axe", "hacha"},
      {"log", "1fab5", "log", "tronco"},
      {"spider", "1f577", "spider", "araña"},
      {"worm", "1fab1", "worm", "gusano"},
      {"boar", "1f417", "boar", "jabalí"},
      {"beaver", "1f9ab", "beaver", "castor"},
      {"pine tree", "1f332", "pine tree", "pino"},
      // Farm
      {"cow", "1f404", "cow", "vaca"},
      {"pig", "1f416", "pig", "cerdo"},
      {"sheep", "1f411", "sheep", "oveja"},
      {"horse", "1f40e", "horse", "caballo"},
      {"hen", "1f414", "hen", "gallina"},
      {"rooster", "1f413", "rooster", "gallo"},
      {"chick", "1f424", "chick", "pollito"},
      {"goat", "1f410", "goat", "cabra"},
      {"tractor", "1f69c", "tractor", "tractor"},
      {"corn", "1f33d", "corn", "maíz"},
      {"carrot", "1f955", "carrot", "zanahoria"},
      {"egg", "1f95a", "egg", "huevo"},
      {"pumpkin", "1f383", "pumpkin", "calabaza"},
      {"basket", "1f9fa", "basket", "cesta"},
      {"dog", "1f415", "dog", "perro"},
      {"cat", "1f408", "cat", "gato"},
      {"rabbit", "1f407", "rabbit", "conejo"},
      {"turkey", "1f983", "turkey", "pavo"},
      {"potato", "1f954", "potato", "patata"},
      {"apple", "1f34e", "apple", "manzana"},
      {"wheat", "1f33e", "wheat", "trigo"},
      {"mouse", "1f401", "mouse", "ratón"},
      {"donkey", "1facf", "donkey", "burro"},
      // Kitchen
      {"hot drink", "2615", "hot drink", "bebida caliente"},
      {"teapot", "1fad6", "teapot", "tetera"},
      {"spoon", "1f944", "spoon", "cuchara"},
      {"fork and knife", "1f374", "fork and knife", "tenedor y cuchillo"},
      {"frying pan", "1f373", "frying pan", "sartén"},
      {"pot of food", "1f372", "pot of food", "olla"},
      {"bread", "1f35e", "bread", "pan"},
      {"cheese", "1f9c0", "cheese", "queso"},
      {"banana", "1f34c", "banana", "plátano"},
      {"grapes", "1f347", "grapes", "uvas"},
      {"strawberry", "1f353", "strawberry", "fresa"},
      {"watermelon", "1f349", "watermelon", "sandía"},
      {"pear", "1f350", "pear", "pera"},
      {"lemon", "1f34b", "lemon", "limón"},
      {"cherries", "1f352", "cherries", "cerezas"},
      {"broccoli", "1f966", "broccoli", "brócoli"},
      {"tomato", "1f345", "tomato", "tomate"},
      {"cookie", "1f36a", "cookie", "galleta"},
      {"cake", "1f370", "cake", "pastel"},
      {"honey", "1f36f", "honey", "miel"},
      {"salt", "1f9c2", "salt", "sal"},
      {"milk", "1f95b", "milk", "leche"},
      {"pancakes", "1f95e", "pancakes", "tortitas"},
      {"croissant", "1f950", "croissant", "cruasán"},
      {"pizza", "1f355", "pizza", "pizza"},
      {"butter", "1f9c8", "butter", "mantequilla"},
      {"bowl", "1f963", "bowl", "cuenco"},
      {"baguette", "1f956", "baguette", "barra de pan"},
      {"pretzel", "1f968", "pretzel", "galleta salada"},
      // Space
      {"rocket", "1f680", "rocket", "cohete"},
      {"flying saucer", "1f6f8", "flying saucer", "platillo volante"},
      {"satellite", "1f6f0", "satellite", "satélite"},
      {"astronaut", "1f9d1-200d-1f680", "astronaut", "astronauta"},
      {"alien", "1f47d", "alien", "extraterrestre"},
      {"robot", "1f916", "robot", "robot"},
      {"full moon", "1f315", "full moon", "luna llena"},
      {"glowing star", "1f31f", "glowing star", "estrella brillante"},
      {"comet", "2604", "comet", "cometa espacial"},
      {"planet", "1fa90", "planet", "planeta"},
      {"telescope", "1f52d", "telescope", "telescopio"},
      {"earth", "1f30d", "earth", "Tierra"},
      {"shooting star", "1f320", "shooting star", "estrella fugaz"},
      {"rock", "1faa8", "rock", "roca"},
      {"magnet", "1f9f2", "magnet", "imán"},
      {"battery", "1f50b", "battery", "pila"},
      {"light bulb", "1f4a1", "light bulb", "bombilla"},
      {"gear", "2699", "gear", "engranaje"},
      // Town
      {"car", "1f697", "car", "coche"},
      {"bus", "1f68c", "bus", "autobús"},
      {"taxi", "1f695", "taxi", "taxi"},
      {"bicycle", "1f6b2", "bicycle", "bicicleta"},
      {"fire engine", "1f692", "fire engine", "camión de bomberos"},
      {"police car", "1f693", "police car", "coche de policía"},
      {"ambulance", "1f691", "ambulance", "ambulancia"},
      {"tram", "1f68a", "tram", "tranvía"},
      {"house", "1f3e0", "house", "casa"},
      {"school", "1f3eb", "school", "escuela"},
      {"traffic light", "1f6a6", "traffic light", "semáforo"},
      {"stop sign", "1f6d1", "stop sign", "señal de stop"},
      {"mailbox", "1f4ee", "mailbox", "buzón"},
      {"fountain", "26f2", "fountain", "fuente"},
      {"scooter", "1f6f4", "scooter", "patinete"},
      {"motor scooter", "1f6f5", "motor scooter", "moto"},
      {"truck", "1f69a", "truck", "camión"},
      {"train", "1f686", "train", "tren"},
      {"fuel pump", "26fd", "fuel pump", "surtidor"},
      {"shopping cart", "1f6d2", "shopping cart", "carrito de la compra"},
      {"roadworks", "1f6a7", "roadworks", "obras"},
      // Garden
      {"sunflower", "1f33b", "sunflower", "girasol"},
      {"tulip", "1f337", "tulip", "tulipán"},
      {"rose", "1f339", "rose", "rosa"},
      {"hibiscus", "1f33a", "hibiscus", "hibisco"},
      {"daisy", "1f33c", "daisy", "margarita"},
      {"cherry blossom", "1f338", "cherry blossom", "flor de cerezo"},
      {"seedling", "1f331", "seedling", "brote"},
      {"potted plant", "1fab4", "potted plant", "planta en maceta"},
      {"caterpillar", "1f41b", "caterpillar", "oruga"},
      {"gloves", "1f9e4", "gloves", "guantes"},
      {"broom", "1f9f9", "broom", "escoba"},
      {"bucket", "1faa3", "bucket", "cubo"},
      {"herb", "1f33f", "herb", "hierba"},
      {"clover", "1f340", "clover", "trébol"},
      {"cactus", "1f335", "cactus", "cactus"},
      {"ant", "1f41c", "ant", "hormiga"},
      // Playroom
      {"teddy bear", "1f9f8", "teddy bear", "osito de peluche"},
      {"soccer ball", "26bd", "soccer ball", "balón de fútbol"},
      {"basketball", "1f3c0", "basketball", "balón de baloncesto"},
      {"baseball", "26be", "baseball", "pelota de béisbol"},
      {"tennis ball", "1f3be", "tennis ball", "pelota de tenis"},
      {"yo-yo", "1fa80", "yo-yo", "yoyó"},
      {"puzzle piece", "1f9e9", "puzzle piece", "pieza de puzle"},
      {"dice", "1f3b2", "dice", "dado"},
      {"drum", "1f941", "drum", "tambor"},
      {"guitar", "1f3b8", "guitar", "guitarra"},
      {"trumpet", "1f3ba", "trumpet", "trompeta"},
      {"violin", "1f3bb", "violin", "violín"},
      {"crayon", "1f58d", "crayon", "cera de colores"},
      {"palette", "1f3a8", "palette", "paleta de pintor"},
      {"book", "1f4d6", "book", "libro"},
      {"nesting dolls", "1fa86", "nesting dolls", "muñecas rusas"},
      {"top hat", "1f3a9", "top hat", "sombrero de copa"},
      {"crown", "1f451", "crown", "corona"},
      {"magic wand", "1fa84", "magic wand", "varita mágica"},
      {"bell", "1f514", "bell", "campana"},
      {"keyboard", "1f3b9", "keyboard", "teclado"},
      {"alarm clock", "23f0", "alarm clock", "despertador"},
      {"camera", "1f4f7", "camera", "cámara"},
      // Party
      {"candy", "1f36c", "candy", "caramelo"},
      {"lollipop", "1f36d", "lollipop", "piruleta"},
      {"cupcake", "1f9c1", "cupcake", "magdalena"},
      {"doughnut", "1f369", "doughnut", "dónut"},
      {"ice cream", "1f368", "ice cream", "helado"},
      {"ice cream cone", "1f366", "ice cream cone", "cucurucho"},
      {"birthday cake", "1f382", "birthday cake", "tarta de cumpleaños"},
      {"chocolate", "1f36b", "chocolate", "chocolate"},
      {"popcorn", "1f37f", "popcorn", "palomitas"},
      {"party popper", "1f389", "party popper", "cañón de confeti"},
      {"confetti ball", "1f38a", "confetti ball", "bola de confeti"},
      {"pudding", "1f36e", "pudding", "flan"},
      {"juice box", "1f9c3", "juice box", "zumo"},
      {"cup with straw", "1f964", "cup with straw", "vaso con pajita"},
      {"pie", "1f967", "pie", "tarta"},
      {"pinata", "1fa85", "piñata", "piñata"},
      {"mirror ball", "1faa9", "mirror ball", "bola de discoteca"},
      {"ribbon", "1f380", "ribbon", "lazo"},
      {"gift", "1f381", "gift", "regalo"},
      // Beach and seasons
      {"beach umbrella", "26f1", "beach umbrella", "sombrilla"},
      {"sunglasses", "1f576", "sunglasses", "gafas de sol"},
      {"palm tree", "1f334", "palm tree", "palmera"},
      {"scarf", "1f9e3", "scarf", "bufanda"},
      {"snowman", "26c4", "snowman", "muñeco de nieve"},
      {"christmas tree", "1f384", "Christmas tree", "árbol de Navidad"},
      {"skis", "1f3bf", "skis", "esquís"},
      {"sled", "1f6f7", "sled", "trineo"},
      {"ice skate", "26f8", "ice skate", "patín de hielo"},
      {"volleyball", "1f3d0", "volleyball", "balón de voleibol"},
      {"flip-flop", "1fa74", "flip-flop", "chancla"},
      {"swimsuit", "1fa71", "swimsuit", "bañador"},
      {"castle", "1f3f0", "castle", "castillo"},
      {"socks", "1f9e6", "socks", "calcetines"},
      {"coat", "1f9e5", "coat", "abrigo"},
      {"boot", "1f462", "boot", "bota"},
  };
  // The static vector outlives the call, so the reference stays good. It is const, so no element
  // can move, and Object() depends on that for the addresses it stores.
  return kPalette;
}

// Looks an entry up by its exact key, including case and spaces: "christmas tree" is found,
// "Christmas tree" is not. The search is by key only, so neither a translated name nor an emoji
// code will work. An unknown key throws and there is no placeholder entry, so a caller never has
// to test the result.
const ObjectArt& Object(std::string_view key) {
  // Built once, by the lambda that is called on the spot; C++ makes other threads wait if they
  // arrive during that first call. The transparent comparator std::less<> lets find() compare a
  // string_view with the stored strings directly. With the default comparator the lookup would
  // need a temporary std::string made from the key.
  static const std::map<std::string, const ObjectArt*, std::less<>> kIndex = [] {
    // Filled as an ordinary local map because the static one is const and cannot be added to once
    // it exists.
    std::map<std::string, const ObjectArt*, std::less<>> index;
    // The loop variable must be a reference. A copy would make &o the address of a temporary
    // object that is gone after each round, whereas this is the address of the element inside the
    // static table. emplace keeps the first entry when a key occurs twice: the later one would
    // still appear in Palette() but could not be reached through Object(). Calling Palette() here
    // also ensures that the table is complete before the index, and so is destroyed after it.
    for (const auto& o : Palette()) index.emplace(o.key, &o);
    return index;
  }();
  // Takes logarithmic time and leaves the index unchanged, so several threads may look up keys at
  // once.
  auto it = kIndex.find(key);
  // The message names the key, which points straight to a misspelt entry in a theme list. The key
  // is turned into a std::string first because a string_view cannot be joined to text with +.
  if (it == kIndex.end()) throw std::runtime_error("unknown object key: " + std::string(key));
  // Refers to the entry in the static table, not to a copy, so its address is the same on each
  // call with the same key.
  return *it->second;
}

// Gives the keys of a theme, not the entries themselves; pass each one to Object() to get its
// picture code and names. Keys are not checked against the palette here, so a misspelt one goes
// unnoticed until it is looked up and Object() throws. When a theme gains an object, add its
// palette row first, then its key to the list.
const std::vector<std::string>& ThemeObjects(Theme theme) {
  // The lists differ in length, from 15 keys for Summer to 32 for Kitchen, so code that draws
  // several different objects from one theme must respect the size of that list. A key may stand
  // in several themes: "apple" is in Farm, Kitchen and Fall, and "balloon" in Sky, Town and Party.
  // Joining two themes can therefore bring duplicates. The vectors keep the order written here, so
  // inserting or moving a key changes which object a given position refers to.
  static const std::map<Theme, std::vector<std::string>> kThemes = {
      {Theme::Sky, {"airplane",   "balloon",   "kite",    "bird",     "dove", "eagle", "butterfly",
                    "helicopter", "parachute", "rainbow", "umbrella", "star", "owl",   "bee",
                    "feather",    "parrot",    "duck",    "flamingo", "bat",  "moon"}},
      {Theme::Sea, {"fish",  "tropical fish", "blowfish", "octopus",     "crab",    "shrimp",   "squid",
                    "whale", "dolphin",       "shark",    "turtle",      "shell",   "seal",     "lobster",
                    "coral", "jellyfish",     "anchor",   "diving mask", "penguin", "life ring"}},
      {Theme::Forest,
       {"deer",    "fox",      "bear", "raccoon",    "hedgehog", "chipmunk", "mushroom", "snail",
        "ladybug", "chestnut", "leaf", "maple leaf", "wolf",     "badger",   "beetle",   "frog",
        "tent",    "axe",      "log",  "spider",     "worm",     "boar",     "beaver",   "owl"}},
      {Theme::Farm, {"cow",     "pig",    "sheep",  "horse", "hen",    "rooster", "chick", "goat",
                     "tractor", "corn",   "carrot", "egg",   "basket", "dog",     "cat",   "rabbit",
                     "turkey",  "potato", "apple",  "wheat", "mouse",  "donkey",  "duck"}},
      {Theme::Kitchen, {"hot drink", "teapot", "spoon",    "fork and knife", "frying pan", "pot of food",
                        "bread",     "cheese", "banana",   "grapes",         "strawberry", "watermelon",
                        "pear",      "lemon",  "cherries", "broccoli",       "tomato",     "cookie",
                        "cake",      "honey",  "salt",     "milk",           "pancakes",   "croissant",
                        "pizza",     "butter", "bowl",     "baguette",       "pretzel",    "apple",
                        "carrot",    "egg"}},
      {Theme::Space,
       {"rocket", "flying saucer", "satellite", "astronaut", "alien", "robot", "full moon", "glowing star",
        "comet", "planet", "telescope", "earth", "shooting star", "rock", "magnet", "battery", "light bulb",
        "gear", "star"}},
      {Theme::Town,
       {"car",       "bus",           "taxi",      "bicycle",       "fire engine",   "police car",
        "ambulance", "tram",          "house",     "school",        "traffic light", "stop sign",
        "mailbox",   "fountain",      "scooter",   "motor scooter", "truck",         "train",
        "fuel pump", "shopping cart", "roadworks", "dog",           "umbrella",      "balloon"}},
      {Theme::Garden, {"sunflower", "tulip",        "rose",        "hibiscus",   "daisy", "cherry blossom",
                       "seedling",  "potted plant", "caterpillar", "gloves",     "broom", "bucket",
                       "herb",      "clover",       "cactus",      "ant",        "bee",   "butterfly",
                       "ladybug",   "snail",        "worm",        "strawberry", "rabbit"}},
      {Theme::Playroom,
       {"teddy bear",  "soccer ball",   "basketball", "baseball", "tennis ball", "yo-yo",  "puzzle piece",
        "dice",        "drum",          "guitar",     "trumpet",  "violin",      "crayon", "palette",
        "book",        "nesting dolls", "top hat",    "crown",    "magic wand",  "bell",   "keyboard",
        "alarm clock", "camera",        "robot",      "kite"}},
      {Theme::Party,
       {"candy",         "lollipop",       "cupcake", "doughnut",     "ice cream",     "ice cream cone",
        "birthday cake", "chocolate",      "popcorn", "party popper", "confetti ball", "pudding",
        "juice box",     "cup with straw", "pie",     "pinata",       "mirror ball",   "ribbon",
        "gift",          "balloon",        "cookie",  "crown"}},
      {Theme::Beach, {"beach umbrella", "sunglasses", "palm tree",     "crab",      "shell",
                      "volleyball",     "flip-flop",  "swimsuit",      "castle",    "ice cream cone",
                      "watermelon",     "sailboat",   "canoe",         "life ring", "diving mask",
                      "bucket",         "dolphin",    "tropical fish", "sun",       "cup with straw"}},
      {Theme::Spring,
       {"tulip", "cherry blossom", "daisy", "chick", "rabbit", "umbrella", "rainbow", "butterfly", "bee",
        "seedling", "ladybug", "egg", "bird", "caterpillar", "clover", "kite"}},
      {Theme::Summer,
       {"sun", "beach umbrella", "sunglasses", "ice cream cone", "watermelon", "crab", "shell", "palm tree",
        "flip-flop", "swimsuit", "sailboat", "volleyball", "lemon", "strawberry", "cup with straw"}},
      {Theme::Fall,
       {"maple leaf", "leaf", "pumpkin", "chestnut", "mushroom", "apple", "scarf", "owl", "hedgehog",
        "chipmunk", "pear", "grapes", "corn", "umbrella", "boot", "basket"}},
      {Theme::Winter,
       {"snowman", "snowflake", "scarf", "gloves", "christmas tree", "skis", "sled", "ice skate", "hot drink",
        "penguin", "coat", "socks", "boot", "bell", "gift", "cookie"}},
  };
  // at() is needed because the map is const and operator[] would have to insert missing keys. A
  // theme without a list throws std::out_of_range, so a new enumerator needs its own row above
  // before it can be used here.
  return kThemes.at(theme);
}

// Maps a theme to a fixed lower-case word. The views point to string literals, which last for the
// whole run, so a caller may keep them without copying. The result is plain text in one language
// and does not pass through the English and Spanish names of the palette.
std::string_view ThemeName(Theme theme) {
  // There is deliberately room for compiler help here: with no default label, compilers that check
  // switches over enums can warn when a new theme has no case.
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
  // Reached only when the value matches none of the cases, such as a number cast to Theme.
  // ThemeObjects() treats such a value differently: it throws, while this function still gives a
  // printable word.
  return "unknown";
}

}  // namespace sw::contentgen
