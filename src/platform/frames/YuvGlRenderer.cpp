/*
 * Implements the renderer's GL side. initialize() links one shader program and ties its three
 * samplers to texture units 0 to 2. upload() pushes each plane of a frame into a one-channel
 * texture of matching size, and draw() binds those textures to the same units and draws a
 * two-triangle strip over a viewport. Textures are made lazily on the first upload or on a size
 * change. release() drops both program and textures, so initialize() can build them again.
 */
#include "platform/frames/YuvGlRenderer.h"

#include "platform/Log.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kRendererLog = "vardlo.frames";

// GLSL that both desktop GL 2 (compatibility) and GL ES 2 take.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 texturePosition;
varying vec2 place;
void main() {
    place = texturePosition;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// BT.709, limited range: Y' 16..235 and Cb, Cr 16..240 spread to full-range RGB.
constexpr const char* kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 place;
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
void main() {
    float y = (texture2D(planeY, place).r * 255.0 - 16.0) / 219.0;
    float u = (texture2D(planeU, place).r * 255.0 - 128.0) / 224.0;
    float v = (texture2D(planeV, place).r * 255.0 - 128.0) / 224.0;
    vec3 rgb = vec3(y + 1.5748 * v, y - 0.18733 * u - 0.46812 * v, y + 1.8556 * u);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
)";

// Bound to the attribute names before linking, so draw() can address the arrays by these numbers
// without looking them up.
constexpr int kPositionAttribute = 0;
constexpr int kTexturePositionAttribute = 1;

}  // namespace

void YuvGlRenderer::release() {
    // Checking only the first name is enough because makeTextures() generates all three together.
    // Zeroing them afterwards keeps a second release() or the next makeTextures() from deleting
    // the same names twice.
    if (m_textures[0]) glDeleteTextures(3, m_textures);
    std::fill(std::begin(m_textures), std::end(m_textures), 0);
    m_size = QSize();
    m_program.reset();
}

bool YuvGlRenderer::initialize() {
    if (m_program) return true;
    initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    // Attribute locations only take effect when they are bound before link().
    program->bindAttributeLocation("position", kPositionAttribute);
    program->bindAttributeLocation("texturePosition", kTexturePositionAttribute);
    if (!program->link()) {
        Log::warning(kRendererLog, "preview shader: " + program->log());
        return false;
    }
    program->bind();
    // Sampler uniforms hold texture unit numbers. Set once here, they stay in the program and
    // match the units draw() activates.
    program->setUniformValue("planeY", 0);
    program->setUniformValue("planeU", 1);
    program->setUniformValue("planeV", 2);
    program->release();
    m_program = std::move(program);
    return true;
}

void YuvGlRenderer::makeTextures(QSize size) {
    if (m_textures[0]) glDeleteTextures(3, m_textures);
    glGenTextures(3, m_textures);
    for (int p = 0; p < 3; ++p) {
        // Chroma planes are half size each way: a 1280×720 frame gives 640×360 textures for U and
        // V.
        const QSize plane = p == 0 ? size : size / 2;
        glBindTexture(GL_TEXTURE_2D, m_textures[p]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Storage only, with null data; upload() fills it with glTexSubImage2D. GL_LUMINANCE puts
        // the byte into r, g and b, so the shader reads .r.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, plane.width(), plane.height(), 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    m_size = size;
}

void YuvGlRenderer::upload(const VideoFrame& frame) {
    if (!m_program) return;
    const QSize size(frame.width(), frame.height());
    // A size change reallocates all three textures, so the sub-image uploads below always fit.
    if (size != m_size) makeTextures(size);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // a chroma row may be any number of bytes
    for (int p = 0; p < 3; ++p) {
        glBindTexture(GL_TEXTURE_2D, m_textures[p]);
        // The width passed is the stride, which equals the plane width, so rows are tightly
        // packed. With 1282-pixel frames the chroma rows are 641 bytes, which is why the alignment
        // is 1.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.stride(p), frame.planeHeight(p), GL_LUMINANCE,
                        GL_UNSIGNED_BYTE, frame.data(p));
    }
}

void YuvGlRenderer::draw(const QRect& target, QSize surface) {
    if (!m_program || m_size.isEmpty() || target.isEmpty() || surface.isEmpty()) return;
    // GL counts rows from the bottom.
    glViewport(target.x(), surface.height() - target.y() - target.height(), target.width(), target.height());
    // The strip fills the whole viewport, so linear filtering does the scaling. The viewport's y
    // was flipped above: a target (10, 20, 320×240) on an 800×600 surface starts at y = 600 − 20 −
    // 240 = 340.
    static constexpr GLfloat kPositions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static constexpr GLfloat kTexturePositions[] = {0, 1, 1, 1, 0, 0, 1, 0};  // the frame's first row on top
    m_program->bind();
    for (int p = 0; p < 3; ++p) {
        // Unit p matches the sampler value set for plane p in initialize().
        glActiveTexture(GL_TEXTURE0 + p);
        glBindTexture(GL_TEXTURE_2D, m_textures[p]);
    }
    m_program->enableAttributeArray(kPositionAttribute);
    m_program->enableAttributeArray(kTexturePositionAttribute);
    m_program->setAttributeArray(kPositionAttribute, kPositions, 2);
    m_program->setAttributeArray(kTexturePositionAttribute, kTexturePositions, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(kPositionAttribute);
    m_program->disableAttributeArray(kTexturePositionAttribute);
    m_program->release();
    // Leaves unit 0 active again for later texture binds in the same context.
    glActiveTexture(GL_TEXTURE0);
}
