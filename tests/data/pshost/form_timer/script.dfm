object Form1: TForm
  Caption = 'Timed'
  ClientWidth = 200
  ClientHeight = 80
  OnShow = FormShow
  OnClose = FormClose
  object Button1: TButton
    Caption = 'Go'
    OnClick = Button1Click
  end
  object Timer1: TTimer
    Interval = 20
    OnTimer = Timer1Timer
  end
end
