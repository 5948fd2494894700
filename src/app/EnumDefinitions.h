#pragma once
#include <map>
#include <string>

// Every enum of the game lives here, and every value's name maps to its
// number in one table, so a data file can say "WAVING_TREE" or
// "SWING_LEFT_IN" and any reader turns it into the value with ValueOf.
// The names are unique across all enums (one table serves them all); the
// numbers repeat between enums. Unscoped on purpose: the values are stored
// and compared as plain ints throughout the game.
namespace EnumDefinitions {

// Fills the name table; once during initialisation, before any level file
// is read.
void Register();

// The number of a value's name. Names are case-sensitive; a name the table
// does not know reads as 0 (the first value of every enum) and is added with
// 0, so ValueOf writes to the table: main thread only.
int ValueOf(const std::string& name);

// The whole table, for checks over every name.
const std::map<std::string, int>& NameTable();

enum DialogBoxState {
    DIALOGBOX_CLOSED,
    DIALOGBOX_OPEN,
    DIALOGBOX_CLOSING,
    DIALOGBOX_OPENING,
};

// Equal to the indices of the tape save keys.
enum TapeID {
    TAPE_FOREST,
    TAPE_ROAD,
    TAPE_COAST,
    TAPE_ARBORETUM,
    TAPE_FIELD,
    TAPE_STREAM,
    TAPE_ORIENTATION,
    TAPE_TRAIN,
    TAPE_CAVE,
    TAPE_MOUNTAIN,
    TAPE_TUNDRA,
    TAPE_ICE,
    TAPE_ALPHA,
    TAPE_BETA,
    TAPE_GAMMA,
    TAPE_DRUV,
};

enum TapeCollectionState {
    COLLECTION_CLOSED,
    COLLECTION_CLOSING,
    COLLECTION_OPEN,
    COLLECTION_OPENING,
};

// The music states that have a name; AudioManager knows a few more by number.
enum MusicState {
    MUSIC_NONE,
    MUSIC_FOREST,
    MUSIC_ROAD,
    MUSIC_COAST,
    MUSIC_MENU,
    MUSIC_INTERIOR,
    MUSIC_EXTERIOR,
    MUSIC_TRIANGLEEXTERIOR,
    MUSIC_TRIANGLEINTERIOR,
    MUSIC_HEXINTERIOR,
    MUSIC_HEXEXTERIOR,
    MUSIC_ARBORETUM,
    MUSIC_FIELD,
    MUSIC_STREAM,
    MUSIC_ARBORETUM_WARP,
    MUSIC_FIELD_WARP,
    MUSIC_TRAIN,
    MUSIC_CAVE,
    MUSIC_ORIENTATION,
    MUSIC_ORIENTATION_WARP,
    MUSIC_CAVE_WARP,
    MUSIC_TRAIN_WARP,
    MUSIC_FOREST_WARP,
    MUSIC_ROAD_WARP,
    MUSIC_COAST_WARP,
    MUSIC_CYLINDEREXTERIOR,
    MUSIC_CYLINDERINTERIOR,
    MUSIC_ICE,
    MUSIC_MOUNTAIN,
    MUSIC_TUNDRA,
    MUSIC_ICE_WARP,
    MUSIC_MOUNTAIN_WARP,
    MUSIC_TUNDRA_WARP,
    MUSIC_SPIRALEXTERIOR,
    MUSIC_SPIRALINTERIOR,
    MUSIC_STREAM_WARP,
    MUSIC_ALPHA,
    MUSIC_BETA,
    MUSIC_ALPHA_WARP,
    MUSIC_BETA_WARP,
    MUSIC_GAMMA,
    MUSIC_GAMMA_WARP,
    MUSIC_MENU_WARP1,
    MUSIC_MENU_WARP2,
    MUSIC_MENU_WARP3,
    MUSIC_MENU_WARP4,
    MUSIC_CREDITS,
};

enum MagneticFieldState {
    FIELD_WAITING,
    FIELD_ACTIVE,
    FIELD_USED,
};

enum TapeLocation {
    IN_WORLD,
    TRANSIT_TO_DECK,
    IN_DECK,
    TRANSIT_TO_COLLECTION,
    IN_COLLECTION,
};

enum DoorState {
    DOOR_OPEN,
    DOOR_OPENING,
    DOOR_CLOSED,
    DOOR_CLOSING,
    DOOR_AJAR,
};

enum LockState {
    LOCKED,
    UNLOCKING,
    UNLOCKED,
    BROKEN,
};

// Any int: a room file may name another kind in a door's "type", and the
// door keeps that value.
enum HingeType : int {
    HINGE_NONE,
    SWING_LEFT_IN,
    SWING_LEFT_OUT,
    SWING_RIGHT_IN,
    SWING_RIGHT_OUT,
    ROLLUP,
    ROLLDOWN,
    SWING_SPLIT,
    SLIDE_SPLIT,
    HEAVY_LEFT,
    HEAVY_RIGHT,
    DUCT,
    ELEVATOR,
    SEWER,
};

enum InstructionState {
    INSTRUCTION_CLOSED,
    INSTRUCTION_OPENING,
    INSTRUCTION_OPENED,
    INSTRUCTION_CLOSING,
};

// The kind of an on-screen control prompt. EXIT_TAPE is kind 0 here; the
// input bindings have their own, unrelated numbering for interactions.
enum InstructionType {
    EXIT_TAPE,
    TAPE_COLLECTION,
    FACTORY,
};

enum EntityType {
    ENTITY3D,
    WAVING_TREE,
    WAVING_GRASS,
    GEM,
    TAPE,
    CLOUD,
    ROAD,
    LOCK,
    SPINCLIFF,
    WALLSWITCH,
    MAGNETIC_FIELD,
    WATERSURFACE,
    ROCKSWIRL,
    TWINKLE_VOLUME,
    WALL_FAN,
    ROPE,
    LEAF_GOBO,
    LENS,
    COG,
    PLUME,
    OUTDOOR_DISPLAY,
    LEAF_VOLUME,
    LEAF_PLANE,
    BANNER_DISPLAY,
    WHEAT_STALK,
    INTERACTIVE_COG,
    COG_ARM,
    COG_SLIDE,
    BLAST_DOOR,
    DOOR_INDICATOR,
    WIRE,
    GEAR_PICKUP,
    GOOSE,
    WHEAT_SPIRAL,
    GOOSE_FLOCK,
    RIVERSURFACE,
    SNOW_VOLUME,
    NOISE_SKY,
    COG_PEG,
    CABLECAR_TOWER,
    CABLECAR,
    VINE,
    GROWSLIDE,
    FOGVOLUME,
    HUMANHEAD,
    SLIDESHOWPLANE,
    DECK,
    HEADSET,
    CLOCK,
    RAINBOWRIBBON,
    ENTITY2D,
    CLOTH,
    WINDSOCK,
    FLAG,
    SPIDERWEB,
    AIRLOCK,
    WAVING_LEAVES,
    PARTICLE_EMITTER,
    DUMMY,
    WATERVOLUME,
    METABALL_PLANE,
    WATERCOLUMN,
    WATERMESH,
    ROOM_SURROGATE,
    CAUSTICPLANE,
    LOWPOLY_WATER,
    BUOYANT_ENTITY,
    VALVE_WHEEL,
    VALVE_PUZZLE_CONTROLLER,
    DRAIN,
    SCANOBJECT,
    WATERFALL,
    SCANDISPLACEOBJECT,
    LIGHT_SNAKE,
    CYLINDER_INDICATOR,
    RAFT,
    LIGHT_CUBE,
    CUBEMAP_PROBE,
    EMITTER_FRAME,
    EXTERIOR_WATERSURFACE,
    ROTATING_SPIRAL_SECTION,
    PULSAR_SPIRAL_SECTION,
    SPIRAL_PULSAR,
    MORPH_COLONY,
    ALPHASWIRL,
    TAPEPIPECOLLAR,
    SPIRAL_TOP_SECTION,
    BETAWEB,
    ELECTROMAGNET,
    ELECTROSWITCH,
    MAGNETBOX,
    ELEVATORBACKGROUND,
    PATHTUBE,
    NOISETUBE,
    ELECTROMAGNETSLIDE,
    HINGECAGE,
    LARGEHINGECAGE,
    ROTATINGDEBRIS,
    FIRSTPERSONCOG,
    PERTURBENTITY,
    PERTURBDISPLACEENTITY,
    TIMEMACHINE,
    INTERIOR_WATERSURFACE,
    HORIZON_RING,
    FIRSTPERSONGEM,
    BIG_DOOR,
    STATIC_WIRE,
    END_PUZZLE_CONTROLLER,
    NOISE_SCREEN,
    TAPE_REEL_UNIT,
    BLUE_DISTRIBUTOR,
    BIRD_FLOCK,
    BLUE_COLONY,
    WAVING_OBJECT,
    POPUPCABLECAR,
    GEAR_PUZZLE_CONTROLLER,
    POWER_INDICATOR,
    POWER_SPLITTER,
    HOMERADIO,
    HOMELIGHTSWITCH,
    HOMELIGHTBULBHOLDER,
    LIGHTBULBPICKUP,
    BIGBUTTON,
    HOMELENSSLIDE,
    WRENCHPICKUP,
    HOMELIGHTCONE,
    LASER,
    LENSHOLDER,
    PROTOGEM,
    HEX_INDICATOR,
    SLIDECAGE,
};

// Starts at 1; 0 has no name.
enum RoomVisitState {
    ROOM_ENTERING = 1,
    ROOM_EXITING,
    ROOM_ENTERED,
    ROOM_EXITED,
};

enum LightType {
    AMBIENT_LIGHT,
    DIRECTIONAL_LIGHT,
    POINT_LIGHT,
    SPOT_LIGHT,
};

// Blend modes 3 to 10 exist by number only; 10 is drawn in a late pass after
// post-processing. The GL state of each belongs to Material.
enum BlendMode {
    NONE,
    ALPHA,
    ALPHA_NODEPTH,
};

enum EmitterKind {
    BURST,
    STREAM,
};

enum PresentationState {
    PRESENTED,
    OFFSCREEN,
    ENTERING,
    EXITING,
};

enum Direction {
    FORWARD,
    REVERSE,
};

// Starts below 0: the two from-disk flags come before the generated features.
enum ShaderFlag {
    VERTEX_FROM_DISK = -2,
    FRAGMENT_FROM_DISK,
    DIFFUSE_SAMPLER,
    DIFFUSE_VALUE,
    SPECULAR_SAMPLER,
    SPECULAR_VALUE,
    NORMAL_SAMPLER,
    AMBIENT_SAMPLER,
    AMBIENT_VALUE,
    LIT,
    BLEND,
    ALPHA_DISCARD_LIMIT,
    BASE_SAMPLER,
    FOG,
    VERTEX_LIT,
    DIFFUSE_MULTIPLY,
    ENVIRONMENT_MAP,
    GLOSS_SAMPLER,
};

enum DeckState {
    DECK_IDLE,
    DECK_STOPPED,
    DECK_PLAYING,
    DECK_EJECT,
    DECK_RECORDING,
    DECK_REWINDING,
    DECK_FASTFORWARDING,
};

enum Language {
    LANGUAGE_ENGLISH,
    LANGUAGE_FRENCH,
};

enum VineState {
    VINE_OPEN,
    VINE_OPENING,
    VINE_CLOSED,
    VINE_CLOSING,
};
}  // namespace EnumDefinitions
