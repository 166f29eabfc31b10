/*
 * Compiles vertex and fragment sources into a linked GL program, keeps the uniform values set on
 * it and uploads the changed ones when the program is used. createWithSources leads through init
 * to build; init keeps copies of the sources so that remakeGl can build again after forgetGl has
 * dropped the GL name. The setters only store values, so they may run while another program is
 * current. applyProjection has to come after use(), because glUniform calls go to whichever
 * program is current. A counter shared by all instances follows how many GL programs are alive.
 */
#include "engine/render/Program.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "program";

// The attribute names must match those build() binds to fixed locations, and u_MVPMatrix the one
// it looks up. With another name the lookup gives -1 and applyProjection skips the upload.
const char* const kStandardVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kStandardFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor;
}
)";

// GL_INFO_LOG_LENGTH counts the closing NUL, so a 19-character log reports 20 and is cut back to
// 19 by the resize. With no log the length is 0; the buffer still gets one NUL, so strlen has
// something to stop at.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text.empty() ? "(no log)" : text;
}

// Takes the same steps as shaderLog, but a program has its own pair of GL calls for its link log.
std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text.empty() ? "(no log)" : text;
}

// Returns 0 on failure, after logging. The caller owns the returned shader and must delete it.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    // Starting at GL_FALSE makes a failed glCreateShader count as a failed compile: the query on
    // shader 0 leaves the value alone, and glDeleteShader ignores 0.
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        Log::error(kTag, "cannot compile the %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

namespace {
// Goes up where build() gets a non-zero name and down where a name is deleted, in the destructor
// and in forgetGl. A new place that creates or deletes programs has to keep it in step.
long liveGlPrograms = 0;
}

Program::~Program() {
    GlObjects::remove(this);
    if (name != 0) {
        glDeleteProgram(name);
        --liveGlPrograms;
    }
}

long Program::getLiveGlProgramCount() { return liveGlPrograms; }

const char* Program::standardVertexShader() { return kStandardVertexShader; }
const char* Program::standardFragmentShader() { return kStandardFragmentShader; }

Program* Program::createWithSources(const char* vertexSource, const char* fragmentSource) {
    return createWith(new Program(), &Program::init, vertexSource, fragmentSource);
}

// The sources are stored before building because remakeGl compiles from these copies; the caller's
// pointers need not outlive this call.
bool Program::init(const char* vertex, const char* fragment) {
    PAW_ASSERT(vertex && fragment, "shader source is null");
    if (!vertex || !fragment) return false;
    vertexSource = vertex;
    fragmentSource = fragment;
    GlObjects::add(this, GlObjects::Phase::Program);
    return build(vertex, fragment);
}

// Zeroing the name keeps the destructor from deleting and counting the program a second time, and
// tells remakeGl that there is work to do. Sources and uniform values stay.
void Program::forgetGl() {
    if (name == 0) return;
    glDeleteProgram(name);
    --liveGlPrograms;
    name = 0;
}

bool Program::remakeGl() {
    if (name != 0) return true;
    if (!build(vertexSource.c_str(), fragmentSource.c_str())) return false;
    // Uniforms are program state: every value goes to the new program at its next use.
    for (StoredUniform& stored : uniforms) {
        // Locations belong to one link of one program, so the old numbers may not fit the new one.
        stored.location = getUniformLocation(stored.name);
        stored.dirty = true;
    }
    pendingUniforms = true;
    // Back to the value of a program that has had no projection yet, since the new GL program
    // holds none of the old uploads.
    projectionSerial = 0;
    return true;
}

bool Program::build(const char* vertexSource, const char* fragmentSource) {
    checkGlError("before program build");  // so an earlier caller's error is not taken for ours
    lastBuildGlError = GL_NO_ERROR;
    GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
    if (vertex == 0) return false;
    // The guarded text is a temporary that lives until the end of this statement, which is long
    // enough: glShaderSource copies the string.
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, guardFragmentPrecision(fragmentSource).c_str());
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    name = glCreateProgram();
    if (name != 0) ++liveGlPrograms;
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    // Bound locations take effect at the next link, so these calls must stay ahead of
    // glLinkProgram.
    glBindAttribLocation(name, kAttributePosition, "a_position");
    glBindAttribLocation(name, kAttributeColor, "a_color");
    glBindAttribLocation(name, kAttributeTexCoord, "a_texCoord");
    glLinkProgram(name);
    // The program keeps what it needs; the shaders go away with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        Log::error(kTag, "cannot link: %s", programLog(name).c_str());
        return false;  // the destructor deletes the program
    }
    // Uniform locations exist only after a successful link.
    projectionLocation = glGetUniformLocation(name, "u_MVPMatrix");
    GLint samplerLocation = glGetUniformLocation(name, "u_texture");
    if (samplerLocation >= 0) {
        // Sampler values are program state; the renderer sets its own program again on every render().
        glUseProgram(name);
        glUniform1i(samplerLocation, 0);
    }
    // Reads the first queued error for getLastBuildGlError. A program that linked but raised an
    // error on the way still counts as a failed build.
    lastBuildGlError = glGetError();
    if (lastBuildGlError == GL_NO_ERROR) return true;
    Log::error("gl", "error 0x%04X in program link", static_cast<unsigned>(lastBuildGlError));
    checkGlError("program link");  // and any further errors queued behind the first
    return false;
}

GLenum Program::lastBuildGlError = GL_NO_ERROR;

// Swaps the whole word highp for a macro and puts the macro's definition in front. "precision
// highp float;" becomes "precision paw_highp float;", while my_highp stays as it is because an
// identifier character touches the word. The preprocessor then picks highp or mediump on the GPU
// at hand. Source without the word comes back unchanged.
std::string Program::guardFragmentPrecision(const std::string& source) {
    static constexpr std::string_view kWord = "highp";
    static constexpr std::string_view kStandIn = "paw_highp";
    auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (source.find("#define paw_highp") != std::string::npos) return source;  // guarded already
    std::string body;
    bool found = false;
    for (size_t at = 0; at < source.size();) {
        const size_t next = source.find(kWord, at);
        if (next == std::string::npos) {
            body.append(source, at, std::string::npos);
            break;
        }
        const size_t end = next + kWord.size();
        // Both neighbours are checked in the source, not in the body being built, so earlier
        // replacements cannot affect the test. The start and end of the text count as word
        // boundaries.
        const bool word = (next == 0 || !identifier(source[next - 1])) && (end >= source.size() || !identifier(source[end]));
        body.append(source, at, next - at);
        body.append(word ? kStandIn : kWord);
        found = found || word;
        at = end;
    }
    if (!found) return source;
    // After a #version line, which must come first.
    size_t versionEnd = 0;
    const size_t firstText = body.find_first_not_of(" \t\r\n");
    if (firstText != std::string::npos && body.compare(firstText, 8, "#version") == 0) {
        versionEnd = body.find('\n', firstText);
        versionEnd = versionEnd == std::string::npos ? body.size() : versionEnd + 1;
    }
    return body.substr(0, versionEnd) +
           "#ifdef GL_FRAGMENT_PRECISION_HIGH\n#define paw_highp highp\n#else\n#define paw_highp mediump\n#endif\n" +
           body.substr(versionEnd);
}

GLenum Program::getLastBuildGlError() { return lastBuildGlError; }

GLint Program::getUniformLocation(const std::string& uniformName) const {
    return glGetUniformLocation(name, uniformName.c_str());
}

// Finds the entry by name or adds one, and marks the program pending either way. The reference
// points into a vector, so it is good only until the next uniform is added; the setters write
// through it at once.
Program::StoredUniform& Program::storedUniform(const std::string& uniformName, UniformKind kind) {
    pendingUniforms = true;
    for (StoredUniform& stored : uniforms) {
        if (stored.name == uniformName) {
            PAW_ASSERT(stored.kind == kind, "a uniform is set with another type than before");
            stored.kind = kind;
            stored.dirty = true;
            return stored;
        }
    }
    StoredUniform& added = uniforms.emplace_back();
    added.name = uniformName;
    added.kind = kind;
    // A uniform the compiler optimised away has location -1; its value is kept and simply not uploaded.
    added.location = getUniformLocation(uniformName);
    return added;
}

void Program::setUniformInt(const std::string& uniformName, int value) {
    storedUniform(uniformName, UniformKind::Int).intValue = value;
}

void Program::setUniformFloat(const std::string& uniformName, float value) {
    storedUniform(uniformName, UniformKind::Float).floatValues[0] = value;
}

void Program::setUniformVec2(const std::string& uniformName, Vec2 value) {
    StoredUniform& stored = storedUniform(uniformName, UniformKind::Vec2);
    stored.floatValues[0] = value.x;
    stored.floatValues[1] = value.y;
}

void Program::setUniformTexture(const std::string& samplerName, Texture2D* texture) {
    // Must be asked before storedUniform, which adds the missing entry. A known sampler keeps its
    // unit when its texture changes; the first new one gets unit 1, the next unit 2.
    bool isNew = std::none_of(uniforms.begin(), uniforms.end(),
                              [&](const StoredUniform& u) { return u.name == samplerName; });
    StoredUniform& stored = storedUniform(samplerName, UniformKind::Texture);
    if (isNew) stored.intValue = nextTextureUnit++;
    stored.texture = texture;
}

// Textures are bound even when their uniform is not dirty, whereas values go up only when dirty.
void Program::use() {
    glUseProgram(name);
    bool boundExtraTexture = false;
    for (StoredUniform& stored : uniforms) {
        if (stored.kind == UniformKind::Texture) {
            // Texture bindings are global GL state, not program state: bind them on every use.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stored.intValue));
            glBindTexture(GL_TEXTURE_2D, stored.texture ? stored.texture->getName() : 0);
            boundExtraTexture = true;
        }
        if (!stored.dirty) continue;
        // Cleared before the location test, so a uniform the program lacks is not tried again
        // until it is set anew or the program is remade.
        stored.dirty = false;
        if (stored.location < 0) continue;
        switch (stored.kind) {
            case UniformKind::Int:
            // A sampler uniform takes the number of its texture unit, not the texture's GL name:
            // unit 1 is uploaded as 1.
            case UniformKind::Texture: glUniform1i(stored.location, stored.intValue); break;
            case UniformKind::Float: glUniform1f(stored.location, stored.floatValues[0]); break;
            case UniformKind::Vec2: glUniform2f(stored.location, stored.floatValues[0], stored.floatValues[1]); break;
        }
    }
    // The renderer binds sprite textures without choosing a unit for each run, so unit 0 has to be
    // active again here.
    if (boundExtraTexture) glActiveTexture(GL_TEXTURE0);
    pendingUniforms = false;
}

// The serial stands for the matrix contents, so equal serials skip the upload without comparing 16
// floats. A caller that changes the matrix must pass a new serial.
void Program::applyProjection(const float matrix4x4[16], uint64_t serial) {
    if (serial == projectionSerial || projectionLocation < 0) return;
    projectionSerial = serial;
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, matrix4x4);
}

}  // namespace engine
