// Generated meshes read from assets/: shared by every renderer naming them, and a broken file
// fails with one line naming it and what is wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace {

using namespace df;

// Each test runs a real Engine over a temporary data folder of its own. A test writes mesh files
// and a template naming them, then loads the template, which is what makes the engine read the
// meshes.
class MeshAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep the folders of test processes running side by side
    // apart.
    root = std::filesystem::temp_directory_path() /
           ("dayfall-meshasset-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would bring old files into this
    // one.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    EngineOptions o;
    o.dataDir = root / "data";
    engine = std::make_unique<Engine>(o);
    RegisterRenderTypes(engine->types);
  }
  void TearDown() override {
    // The engine goes first, so that none is still using the folder when it is deleted.
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) {
    const auto p = root / "data" / rel;
    // An ofstream does not create folders, so without this a file in a new subfolder would
    // silently not be written.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary: it closes at the end of this statement, so the text is on disk
    // before the next load.
    std::ofstream(p) << text;
  }
  // A template with two pieces drawing the mesh at `path`.
  void WritePieces(const std::string& path) {
    // The path is spliced into the JSON unescaped, so it must hold no quotes or backslashes.
    Write("templates/Pieces.json", R"({"name": "Pieces", "children": [
      {"name": "A", "components": [{"component": "MeshRenderer", "mesh": ")" + path + R"("}]},
      {"name": "B", "components": [{"component": "MeshRenderer", "mesh": ")" + path + R"("}]}]})");
  }
  // Templates are read once per engine: each case gets a fresh one.
  void Restart() {
    // Resetting first ends the old engine before the new one is built; the assignment alone would
    // have both alive for a moment.
    engine.reset();
    engine = std::make_unique<Engine>(EngineOptions{.dataDir = root / "data"});
    RegisterRenderTypes(engine->types);
  }
  // Gives the message of the ContentError, or an empty string when the template loads. An
  // exception of another type passes through and fails the test.
  std::string LoadError() {
    try {
      engine->resources.LoadTemplate("Pieces");
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
  std::filesystem::path root;
  std::unique_ptr<Engine> engine;
};

// The first normal has length 2, to show that loading normalizes it. The winding faces up: (0,0,1)
// x (1,0,0) = (0,1,0). The leading comment line has to be accepted by the reader.
const char* kTriangle = R"(// one face, up
{"name": "Tri", "positions": [0, 0, 0, 0, 0, 1, 1, 0, 0], "normals": [0, 2, 0, 0, 1, 0, 0, 1, 0],
 "triangles": [0, 1, 2]})";

TEST_F(MeshAssets, AFileIsReadOnceAndSharedByEveryRenderer) {
  Write("assets/Meshes/Tri.json", kTriangle);
  WritePieces("Meshes/Tri");
  GameObject& t = engine->resources.LoadTemplate("Pieces");
  const Mesh* a = t.transform().Find("A")->gameObject().GetComponent<MeshRenderer>()->sharedMesh();
  const Mesh* b = t.transform().Find("B")->gameObject().GetComponent<MeshRenderer>()->sharedMesh();
  ASSERT_NE(a, nullptr);
  // Comparing addresses, not contents: two equal copies would fail here.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->vertexCount(), 3u);
  EXPECT_EQ(a->triangles().size(), 3u);
  EXPECT_NEAR(a->normals()[0].y, 1.0f, 1e-6f) << "normals come back unit length";
  // The x positions run from 0 to 1, and extents are half sizes, hence 0.5.
  EXPECT_NEAR(a->bounds().extents.x, 0.5f, 1e-6f);
}

TEST_F(MeshAssets, LowerDetailVersionsComeWithTheMeshAndStandInWhenSmall) {
  // The full mesh has two triangles and its lower-detail version one, so the index count, 6 or 3,
  // tells which was picked.
  Write("assets/Meshes/Tri.json", R"({"name": "Tri", "positions": [0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1],
    "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0], "triangles": [0, 1, 2, 2, 1, 3],
    "lods": [{"belowScreenSize": 0.05, "positions": [0, 0, 0, 0, 0, 1, 1, 0, 0], "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0],
              "triangles": [0, 1, 2]}]})");
  WritePieces("Meshes/Tri");
  GameObject& t = engine->resources.LoadTemplate("Pieces");
  const Mesh* a = t.transform().Find("A")->gameObject().GetComponent<MeshRenderer>()->sharedMesh();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->lods().size(), 1u);
  EXPECT_FLOAT_EQ(a->lods()[0].belowScreenSize, 0.05f);
  // 0.01 lies below the 0.05 threshold and gives the small version; 0.5 lies above it and gives
  // the full mesh.
  EXPECT_EQ(a->ForScreenSize(0.01f).triangles().size(), 3u);
  EXPECT_EQ(a->ForScreenSize(0.5f).triangles().size(), 6u);
}

TEST_F(MeshAssets, BrokenFilesAreRefusedWithTheReason) {
  // The reason is a fragment of the expected message. The first file has five positions and also
  // five normals, so that the two lists agree in length and the multiple-of-three rule is what
  // trips.
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {R"({"positions": [0, 0, 0, 1, 0], "normals": [0, 1, 0, 0, 1], "triangles": [0, 1, 0]})", "three numbers a vertex"},
      {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "normals": [0, 1, 0], "triangles": [0, 1, 2]})", "one normal per vertex"},
      {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0], "triangles": [0, 1, 7]})",
       "is not a vertex"},
      {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0], "triangles": [0, 1.5, 2]})",
       "is not a vertex"},
      {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "normals": [0, 1, 0, 0, 1, 0, 0, 1, 0], "triangles": [0, 1]})",
       "three indices a triangle"},
      {R"({"positions": [0, "x", 0], "normals": [0, 1, 0], "triangles": [0, 0, 0]})", "array of numbers"},
      {R"({"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0], "uvs": []})", "unknown field"},
      {R"([1, 2, 3])", "holds an object"},
      // Lower-detail versions: ordered, finest first, each a whole mesh of its own.
      {R"({"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0], "lods": {}})", "array of lower-detail"},
      {R"({"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0],
           "lods": [{"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0]}]})", "belowScreenSize"},
      {R"({"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0],
           "lods": [{"belowScreenSize": 0.1, "positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0]},
                    {"belowScreenSize": 0.2, "positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0]}]})",
       "below the one before"},
      {R"({"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0],
           "lods": [{"belowScreenSize": 0.1, "positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 4]}]})",
       "is not a vertex"},
      {R"({"positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0],
           "lods": [{"belowScreenSize": 0.1, "name": "x", "positions": [0, 0, 0], "normals": [0, 1, 0], "triangles": [0, 0, 0]}]})",
       "unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Pieces.json and Bad.json are rewritten for each case; the previous engine would answer with
    // the template it had already read.
    Restart();
    Write("assets/Meshes/Bad.json", c.file);
    WritePieces("Meshes/Bad");
    const std::string error = LoadError();
    // The message must name the mesh file as well as the reason, since the template alone would
    // not tell which file to mend.
    EXPECT_NE(error.find("Meshes/Bad"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A missing file and a path leaving the data folder are refused the same way.
  for (const char* path : {"Meshes/Nowhere", "../../etc/passwd"}) {
    Restart();
    WritePieces(path);
    // Any ContentError will do here; the wording is left open.
    EXPECT_NE(LoadError(), "") << path;
  }
}

}  // namespace
