// The page around the program: it starts the program only in a page of its own, shows how much of the
// game has come in, and when the game cannot play says so in a picture for the child and a sentence for
// the grown-up, in the browser's language, with a way to try again. The program's own script
// (pawvella.js, with pawvella-pre.js in it) reports to window.pawvellaPage; pawvella-keep.js, before
// this, keeps the game for the next visit and mends a kept copy that does not start.
(function() {
  'use strict';

  // What the grown-up reads, in each language the game speaks.
  var WORDS = {
    en: {files: 'The game did not load. Check the internet connection and try again.',
         webgl: 'This browser cannot show the game\'s pictures (WebGL is off or missing). Try another browser, or turn on graphics acceleration.',
         framed: 'This game plays only on its own page.', again: 'Try again', open: 'Open the game'},
    cs: {files: 'Hra se nenačetla. Zkontrolujte připojení k internetu a zkuste to znovu.',
         webgl: 'Tento prohlížeč nedokáže zobrazit obrázky hry (WebGL je vypnuté nebo chybí). Zkuste jiný prohlížeč nebo zapněte grafickou akceleraci.',
         framed: 'Tato hra běží jen na své vlastní stránce.', again: 'Zkusit znovu', open: 'Otevřít hru'},
    da: {files: 'Spillet blev ikke indlæst. Tjek internetforbindelsen, og prøv igen.',
         webgl: 'Denne browser kan ikke vise spillets billeder (WebGL er slået fra eller mangler). Prøv en anden browser, eller slå grafikacceleration til.',
         framed: 'Dette spil virker kun på sin egen side.', again: 'Prøv igen', open: 'Åbn spillet'},
    de: {files: 'Das Spiel wurde nicht geladen. Bitte die Internetverbindung prüfen und es erneut versuchen.',
         webgl: 'Dieser Browser kann die Bilder des Spiels nicht zeigen (WebGL ist aus oder fehlt). Bitte einen anderen Browser versuchen oder die Grafikbeschleunigung einschalten.',
         framed: 'Dieses Spiel läuft nur auf seiner eigenen Seite.', again: 'Erneut versuchen', open: 'Spiel öffnen'},
    es: {files: 'El juego no se ha cargado. Compruebe la conexión a internet y vuelva a intentarlo.',
         webgl: 'Este navegador no puede mostrar las imágenes del juego (WebGL está desactivado o no existe). Pruebe otro navegador o active la aceleración gráfica.',
         framed: 'Este juego solo funciona en su propia página.', again: 'Reintentar', open: 'Abrir el juego'},
    fi: {files: 'Peli ei latautunut. Tarkista internetyhteys ja yritä uudelleen.',
         webgl: 'Tämä selain ei pysty näyttämään pelin kuvia (WebGL on pois päältä tai puuttuu). Kokeile toista selainta tai ota grafiikkakiihdytys käyttöön.',
         framed: 'Tätä peliä voi pelata vain sen omalla sivulla.', again: 'Yritä uudelleen', open: 'Avaa peli'},
    fr: {files: 'Le jeu ne s\'est pas chargé. Vérifiez la connexion à Internet, puis réessayez.',
         webgl: 'Ce navigateur ne peut pas afficher les images du jeu (WebGL est désactivé ou absent). Essayez un autre navigateur ou activez l\'accélération graphique.',
         framed: 'Ce jeu ne fonctionne que sur sa propre page.', again: 'Réessayer', open: 'Ouvrir le jeu'},
    hu: {files: 'A játék nem töltődött be. Ellenőrizze az internetkapcsolatot, és próbálja újra.',
         webgl: 'Ez a böngésző nem tudja megjeleníteni a játék képeit (a WebGL ki van kapcsolva vagy hiányzik). Próbáljon ki egy másik böngészőt, vagy kapcsolja be a grafikus gyorsítást.',
         framed: 'Ez a játék csak a saját oldalán működik.', again: 'Újra', open: 'A játék megnyitása'},
    it: {files: 'Il gioco non si è caricato. Controlla la connessione a Internet e riprova.',
         webgl: 'Questo browser non può mostrare le immagini del gioco (WebGL è disattivato o assente). Prova un altro browser o attiva l\'accelerazione grafica.',
         framed: 'Questo gioco funziona solo nella sua pagina.', again: 'Riprova', open: 'Apri il gioco'},
    nb: {files: 'Spillet ble ikke lastet inn. Sjekk internettforbindelsen og prøv igjen.',
         webgl: 'Denne nettleseren kan ikke vise bildene i spillet (WebGL er slått av eller mangler). Prøv en annen nettleser, eller slå på grafikkakselerasjon.',
         framed: 'Dette spillet virker bare på sin egen side.', again: 'Prøv igjen', open: 'Åpne spillet'},
    nl: {files: 'Het spel is niet geladen. Controleer de internetverbinding en probeer het opnieuw.',
         webgl: 'Deze browser kan de afbeeldingen van het spel niet tonen (WebGL staat uit of ontbreekt). Probeer een andere browser of zet grafische versnelling aan.',
         framed: 'Dit spel werkt alleen op zijn eigen pagina.', again: 'Opnieuw proberen', open: 'Spel openen'},
    pl: {files: 'Gra się nie wczytała. Sprawdź połączenie z internetem i spróbuj ponownie.',
         webgl: 'Ta przeglądarka nie może wyświetlić obrazów gry (WebGL jest wyłączony lub niedostępny). Spróbuj innej przeglądarki albo włącz akcelerację grafiki.',
         framed: 'Ta gra działa tylko na własnej stronie.', again: 'Spróbuj ponownie', open: 'Otwórz grę'},
    pt: {files: 'O jogo não carregou. Verifique a ligação à Internet e tente novamente.',
         webgl: 'Este navegador não consegue mostrar as imagens do jogo (o WebGL está desligado ou não existe). Experimente outro navegador ou ative a aceleração gráfica.',
         framed: 'Este jogo só funciona na sua própria página.', again: 'Tentar novamente', open: 'Abrir o jogo'},
    'pt-BR': {files: 'O jogo não carregou. Verifique a conexão com a internet e tente de novo.',
              webgl: 'Este navegador não consegue mostrar as imagens do jogo (o WebGL está desligado ou ausente). Tente outro navegador ou ative a aceleração gráfica.',
              framed: 'Este jogo só funciona na própria página.', again: 'Tentar de novo', open: 'Abrir o jogo'},
    ro: {files: 'Jocul nu s-a încărcat. Verificați conexiunea la internet și încercați din nou.',
         webgl: 'Acest browser nu poate afișa imaginile jocului (WebGL este oprit sau lipsește). Încercați alt browser sau porniți accelerarea grafică.',
         framed: 'Acest joc funcționează doar pe pagina lui.', again: 'Încercați din nou', open: 'Deschideți jocul'},
    ru: {files: 'Игра не загрузилась. Проверьте подключение к интернету и попробуйте ещё раз.',
         webgl: 'Этот браузер не может показать картинки игры (WebGL выключен или недоступен). Попробуйте другой браузер или включите аппаратное ускорение графики.',
         framed: 'Эта игра работает только на своей странице.', again: 'Попробовать ещё раз', open: 'Открыть игру'},
    sv: {files: 'Spelet laddades inte. Kontrollera internetanslutningen och försök igen.',
         webgl: 'Den här webbläsaren kan inte visa spelets bilder (WebGL är avstängt eller saknas). Prova en annan webbläsare eller slå på grafikacceleration.',
         framed: 'Det här spelet fungerar bara på sin egen sida.', again: 'Försök igen', open: 'Öppna spelet'},
    tr: {files: 'Oyun yüklenemedi. İnternet bağlantısını kontrol edip yeniden deneyin.',
         webgl: 'Bu tarayıcı oyunun resimlerini gösteremiyor (WebGL kapalı ya da yok). Başka bir tarayıcı deneyin ya da grafik hızlandırmayı açın.',
         framed: 'Bu oyun yalnızca kendi sayfasında çalışır.', again: 'Yeniden dene', open: 'Oyunu aç'},
    uk: {files: 'Гра не завантажилася. Перевірте з\'єднання з інтернетом і спробуйте ще раз.',
         webgl: 'Цей браузер не може показати малюнки гри (WebGL вимкнено або він недоступний). Спробуйте інший браузер або увімкніть апаратне прискорення графіки.',
         framed: 'Ця гра працює лише на своїй сторінці.', again: 'Спробувати ще раз', open: 'Відкрити гру'},
  };

  // The first of the browser's languages the page has words for: "pt-BR" as itself, "de-AT" as "de".
  function wordsFor(languages) {
    for (var i = 0; i < languages.length; ++i) {
      var tag = String(languages[i] || '');
      var parts = tag.split('-');
      var region = parts.length > 1 ? parts[0].toLowerCase() + '-' + parts[parts.length - 1].toUpperCase() : '';
      if (WORDS[region]) return {language: region, words: WORDS[region]};
      if (WORDS[parts[0].toLowerCase()]) return {language: parts[0].toLowerCase(), words: WORDS[parts[0].toLowerCase()]};
    }
    return {language: 'en', words: WORDS.en};
  }

  var loading = document.getElementById('loading');
  var loaded = document.getElementById('loaded');
  var failure = document.getElementById('failure');
  var canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });

  // Bytes in of each file the program needs, against its size once the server has said it.
  var files = {};
  var shownFraction = 0;
  var failed = null;

  var page = window.pawvellaPage = {
    wordsFor: wordsFor,
    progress: function(name, bytesIn, size) {
      files[name] = {bytesIn: bytesIn, size: Math.max(size || 0, bytesIn)};
      var sum = 0, total = 0;
      for (var key in files) {
        sum += files[key].bytesIn;
        total += files[key].size;
      }
      // A file whose size comes in late must not send the bar back.
      shownFraction = Math.max(shownFraction, total ? sum / total : 0);
      loaded.style.transform = 'scaleX(' + shownFraction.toFixed(3) + ')';
    },
    // The first frame is on the canvas: the game shows itself.
    shown: function() {
      if (failed) return;
      loading.hidden = true;
      document.documentElement.classList.add('playing');
    },
    // The game cannot play: "files" (one did not come, or came broken), "webgl" (the browser draws
    // none), "framed" (another site's page holds this one).
    failed: function(kind) {
      if (failed) return;
      failed = kind;
      var chosen = wordsFor(navigator.languages || [navigator.language]);
      var again = document.getElementById('again');
      document.getElementById('grown-up').textContent = chosen.words[kind] || chosen.words.files;
      document.getElementById('again-words').textContent = kind === 'framed' ? chosen.words.open : chosen.words.again;
      failure.lang = chosen.language;
      if (kind === 'framed') {
        // From inside the frame only a new page of its own can be opened, by the grown-up's click.
        again.addEventListener('click', function() { window.open(location.href, '_blank', 'noopener'); });
      } else {
        again.addEventListener('click', function() { location.reload(); });
      }
      loading.hidden = true;
      canvas.hidden = true;
      failure.hidden = false;
      console.log('[page] the game cannot play here: ' + kind);
    },
    get failure() { return failed; },
  };

  // Another site's page must not hold the game in a frame (and play it by its own hand): the host's
  // frame-ancestors header refuses it, and this stops it where a host sent none.
  function framedByAnotherSite() {
    if (window.top === window.self) return false;
    try {
      return window.top.location.origin !== location.origin;
    } catch (e) {
      return true;
    }
  }
  if (framedByAnotherSite()) {
    page.failed('framed');
    return;
  }
  if (!window.WebGLRenderingContext) {
    page.failed('webgl');
    return;
  }

  var program = document.createElement('script');
  program.src = 'pawvella.js';
  program.onerror = function() {
    // A kept copy that lost its script is mended by pawvella-keep.js, which loads the page again.
    if (!(window.pawvellaKeep && window.pawvellaKeep.broken('pawvella.js did not load'))) page.failed('files');
  };
  document.body.appendChild(program);

})();
